#pragma once
// The task runtime: worker threads for the asynchronous commands, a blocking pool for file and
// PDF work, and posting to the main thread through the platform's event loop.
//
// A task is a plain function run to its end on a worker thread; it may wait (for a dialog, for
// the blocking pool, for the main thread) because both pools grow on demand up to their limits.
// Nothing thrown inside a task or a blocking job leaves it: the pool catches everything, and
// `engelleyen` reports an abnormal end as an empty answer that the command words itself.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace velmarquin {

namespace platform {
class AnaDongu;
}

class IsHavuzu;

class GorevCalistirici {
 public:
  struct Ayarlar {
    std::size_t gorev_en_cok = 64;       // worker threads for tasks, at most
    std::size_t engelleyen_en_cok = 64;  // threads of the blocking pool, at most
    std::chrono::milliseconds bosta_kalma{10'000};  // an idle thread above the first ends after this
  };

  explicit GorevCalistirici(platform::AnaDongu& ana_dongu);
  GorevCalistirici(platform::AnaDongu& ana_dongu, Ayarlar ayarlar);
  ~GorevCalistirici();
  GorevCalistirici(const GorevCalistirici&) = delete;
  GorevCalistirici& operator=(const GorevCalistirici&) = delete;

  // Starts a task. False when the runtime is shutting down or no thread can be made: the task is
  // then dropped without running and the caller answers for it.
  bool gorev(std::function<void()> is);

  // Runs `is` on the blocking pool and waits for it on the calling thread (a task, never the main
  // thread). Nothing when `is` threw (std::bad_alloc included) or was dropped before it ran
  // (shutdown): the caller then answers with its own hand-off sentence.
  template <class F>
  auto engelleyen(F&& is) -> std::optional<std::invoke_result_t<F&>>;

  // Runs `is` on the main thread, soon. Safe from any thread.
  void ana_iplikte(std::function<void()> is);

  // Stops taking work, drops queued jobs that have not started and waits up to `sure` for the
  // running ones. True when every thread has ended; false when some are still busy (a task waiting
  // for a dialog, say): the process should then end without running destructors (std::_Exit),
  // since those threads may still use the application.
  bool kapat(std::chrono::milliseconds sure);

  platform::AnaDongu& ana_dongu() { return ana_dongu_; }

 private:
  bool engelleyen_gonder(std::function<void()> is);

  platform::AnaDongu& ana_dongu_;
  std::unique_ptr<IsHavuzu> gorevler_;
  std::unique_ptr<IsHavuzu> engelleyenler_;
};

template <class F>
auto GorevCalistirici::engelleyen(F&& is) -> std::optional<std::invoke_result_t<F&>> {
  using R = std::invoke_result_t<F&>;
  static_assert(!std::is_void_v<R>, "a blocking job answers a value (use Bos for none)");
  struct Ortak {
    std::mutex m;
    std::condition_variable cv;
    bool bitti = false;
    std::optional<R> deger;
  };
  auto ortak = std::make_shared<Ortak>();
  // The job owns a copy of `is`; it signals completion from its own destructor path too, so a
  // job dropped without running (shutdown) still wakes the waiter.
  struct Bildirici {
    std::shared_ptr<Ortak> o;
    ~Bildirici() {
      if (!o) return;
      std::lock_guard k(o->m);
      o->bitti = true;
      o->cv.notify_all();
    }
  };
  auto bildirici = std::make_shared<Bildirici>();  // built in place: a copy would signal early
  bildirici->o = ortak;
  bool gitti = engelleyen_gonder([is = std::forward<F>(is), ortak, bildirici]() mutable {
    std::optional<R> sonuc;
    try {
      sonuc.emplace(is());
    } catch (...) {
      sonuc.reset();
    }
    std::lock_guard k(ortak->m);
    ortak->deger = std::move(sonuc);
  });
  bildirici.reset();  // from now on only the job holds it
  if (!gitti) return std::nullopt;
  std::unique_lock k(ortak->m);
  ortak->cv.wait(k, [&] { return ortak->bitti; });
  return std::move(ortak->deger);
}

}  // namespace velmarquin

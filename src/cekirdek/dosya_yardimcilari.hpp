#pragma once
// Host helpers that the commands of several rooms share: the program's folders, the safe file
// name, the owner of native dialogs, waiting on the main thread, copying and replacing files.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "cekirdek/sonuc.hpp"
#include "platform/platform.hpp"

namespace velmarquin {

class Uygulama;

// A safe name has at most this many characters (Unicode scalar values)...
inline constexpr std::size_t GUVENLI_AD_EN_COK_KARAKTER = 80;
// ...and at most this many bytes in UTF-8, so that the name plus a temp wrapper of the program
// (a leading dot, a random part and an ending such as ".yaziliyor") stays within Linux's 255
// bytes per name.
inline constexpr std::size_t GUVENLI_AD_EN_COK_BAYT = 200;

// The roaming application-data folder ($XDG_CONFIG_HOME/<identifier>), created with every missing
// parent on each call. Fails with "Uygulama klasörü bulunamadı: …" or "Uygulama klasörü
// oluşturulamadı: …". (The local one is `yerel_uygulama_klasoru`, cekirdek/yerel_klasor.hpp.)
Sonuc<std::filesystem::path> uygulama_klasoru(Uygulama& uygulama);
Sonuc<std::filesystem::path> uygulama_klasoru(platform::Klasorler& klasorler, std::string_view tanimlayici);

// Makes a file name from the page safe before a path is built from it: one path component, never
// empty, no forbidden or control characters, at most 80 characters and 200 bytes. Never fails;
// invalid UTF-8 is read with replacement characters.
std::string guvenli_dosya_adi(std::string_view ad);

// True when the text is empty or holds nothing but Unicode white space (an invalid byte is not
// white space): such a name from the page gets the command's default name instead.
bool bos_metin_mi(std::string_view utf8);

// A native file-dialog request with default settings, owned by the program's focused window,
// else its first window, else none. Called from command tasks, never on the main thread.
platform::DiyalogIstegi dosya_penceresi_hazirla(Uygulama& uygulama);
platform::DiyalogIstegi dosya_penceresi_hazirla(platform::Diyaloglar& diyaloglar);

// A place the save dialog answered must be an absolute path to a file: a relative one would be
// written under whatever the working folder happens to be. Otherwise "Kayıt yeri kullanılamıyor:
// seçilen yer bir dosya yolu değil".
Sonuc<std::filesystem::path> kayit_yeri_dogrula(const std::filesystem::path& yol);

// A one-value channel between the main thread and a waiting thread. The sending end may be copied
// (it travels inside posted functions); when the last copy is gone without a value, the waiter
// gets none.
template <class T>
class TekDegerKanali {
  struct Ortak {
    std::mutex m;
    std::condition_variable cv;
    std::optional<T> deger;
    bool kapandi = false;
  };
  struct GonderenTutucu {
    std::shared_ptr<Ortak> o;
    ~GonderenTutucu() {
      if (!o) return;
      std::lock_guard k(o->m);
      o->kapandi = true;
      o->cv.notify_all();
    }
  };

 public:
  class Gonderen {
   public:
    // Sends the value; later sends are ignored.
    void gonder(T deger) const {
      std::lock_guard k(t_->o->m);
      if (t_->o->kapandi) return;
      t_->o->deger.emplace(std::move(deger));
      t_->o->kapandi = true;
      t_->o->cv.notify_all();
    }

   private:
    friend class TekDegerKanali;
    std::shared_ptr<GonderenTutucu> t_;
  };

  class Alici {
   public:
    // Waits until the value arrives or every sending end is gone.
    std::optional<T> bekle() {
      std::unique_lock k(o_->m);
      o_->cv.wait(k, [&] { return o_->kapandi; });
      return std::move(o_->deger);
    }

   private:
    friend class TekDegerKanali;
    std::shared_ptr<Ortak> o_;
  };

  static std::pair<Gonderen, Alici> olustur() {
    auto o = std::make_shared<Ortak>();
    Gonderen g;
    g.t_ = std::make_shared<GonderenTutucu>();  // built in place: a copy would close early
    g.t_->o = o;
    Alici a;
    a.o_ = o;
    return {std::move(g), std::move(a)};
  }
};

// Blocks a blocking-pool thread until the main thread sends the value; none when the sending end
// was dropped without a value. Run it on the blocking pool, never on the main thread.
template <class T>
std::optional<T> ana_dongu_yanitini_bekle(typename TekDegerKanali<T>::Alici alici) {
  return alici.bekle();
}

// Copies a file to `hedef` through a temp file beside it (flushed to disk, then renamed over the
// target), so a failed copy leaves the target as it was. Returns the bytes copied; on failure 0
// and the system's error in `hata`. Runs on the blocking pool.
std::uint64_t dosyayi_kopyala(const std::filesystem::path& kaynak, const std::filesystem::path& hedef,
                              std::error_code& hata);

// Writes `veri` to `hedef` the same way: temp file beside it, flushed, renamed over the target.
void dosyayi_guvenle_yaz(const std::filesystem::path& hedef, std::span<const std::uint8_t> veri, std::error_code& hata);

// Flushes a folder's entries to disk (fsync), so that a rename in it survives a power cut.
// Failures are not reported: the file itself is already safe.
void klasoru_senkronla(const std::filesystem::path& klasor);

// A fresh temp path beside `hedef` (same folder, hidden, random, short): ".vq-<16 hex>.gecici".
// Whoever creates it opens it with O_CREAT | O_EXCL | O_NOFOLLOW (a name that exists, a planted
// link included, is never written through) and records it in the process's temp record
// (cekirdek/gecici_kaydi.hpp) first, so that a killed process leaves nothing behind for long.
std::filesystem::path gecici_kardes_yolu(const std::filesystem::path& hedef);

// `bayt` random bytes from the system's source as lower-case hexadecimal (2 digits a byte).
std::string rastgele_onaltilik(std::size_t bayt);

}  // namespace velmarquin

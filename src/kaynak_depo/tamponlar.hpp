#pragma once
// Shared-buffer uploads: the page asks for a block of memory shared with the host, copies a piece
// of a file into it and asks the host to append the buffer's first bytes to the job's partial
// file. The web engine makes and posts such buffers on its UI thread; a provider hides how. The
// registry keeps at most one open buffer per web view.
//
// "TAMPON_YOK" is the one code-like failure text: the page's buffer is gone (or the registry is
// unusable) and the piece must be sent raw. The page never shows it.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/durum.hpp"
#include "cekirdek/sonuc.hpp"
#include "kaynak_depo/kaynak_depo.hpp"

namespace velmarquin {

inline constexpr std::string_view TAMPON_YOK = "TAMPON_YOK";
inline constexpr std::uint64_t EN_BUYUK_TAMPON = 67'108'864;

// The web engine's buffer object, held by a counted reference; released when the last goes.
class TamponNesnesi {
 public:
  virtual ~TamponNesnesi() = default;
};

// What the UI thread answers to a request for a buffer: the buffer and the address of its
// memory (which may be missing), or the failure code of the step that failed.
struct OlusanTampon {
  std::shared_ptr<TamponNesnesi> nesne;
  std::uint8_t* bellek = nullptr;
};
using TamponCevabi = Sonuc<OlusanTampon>;

// Makes, posts and releases shared buffers on a web view's UI thread.
class TamponSaglayici {
 public:
  virtual ~TamponSaglayici() = default;
  // Asks the UI thread of `web_gorunumu` to create a buffer of `boy` bytes, post it to the page
  // with the additional data {"velmarquinTampon":<no>} and answer through `cevap`. False when the
  // request cannot be delivered. The UI thread may also drop `cevap` without answering.
  virtual bool olustur(std::string_view web_gorunumu, std::uint64_t boy, std::uint64_t no,
                       TekDegerKanali<TamponCevabi>::Gonderen cevap) = 0;
  // Asks the UI thread to release a buffer object; a request that cannot be delivered is dropped.
  virtual void birak(std::string_view web_gorunumu, std::shared_ptr<TamponNesnesi> nesne) = 0;
};

// The provider of a web engine without shared buffers (WebKitGTK): every request fails, so the
// page is answered null and sends raw pieces.
class TamponsuzSaglayici final : public TamponSaglayici {
 public:
  bool olustur(std::string_view, std::uint64_t, std::uint64_t, TekDegerKanali<TamponCevabi>::Gonderen cevap) override {
    cevap.gonder(hata("paylaşılan tampon yok"));
    return true;
  }
  void birak(std::string_view, std::shared_ptr<TamponNesnesi>) override {}
};

// The additional data posted with buffer `no`: {"velmarquinTampon":<no>}.
std::string tampon_ek_verisi(std::uint64_t no);

// The registry of open buffers (`Tamponlar`), one per process in the program, one per test.
class Tamponlar {
 public:
  explicit Tamponlar(TamponSaglayici& saglayici) : saglayici_(saglayici) {}

  // kaynak_tampon_ac: the new buffer's number, nothing when no buffer could be made. Blocks until
  // the UI thread answers, so it runs on the blocking pool.
  Sonuc<std::optional<std::uint64_t>> ac(std::string_view web_gorunumu, std::uint64_t boy);
  // kaynak_yaz_tampon: appends the buffer's first `uzunluk` bytes at `konum` of the upload's
  // partial file; answers the file's new length.
  Sonuc<std::uint64_t> yaz(const DepoOrtami& ortam, std::string_view web_gorunumu, std::uint64_t tampon,
                           std::string_view kimlik, std::string_view yukleme, std::uint64_t konum,
                           std::uint64_t uzunluk, std::optional<std::uint64_t> toplam);
  // kaynak_tampon_kapat: forgets and releases the buffer when the number matches.
  Sonuc<Bos> kapat(std::string_view web_gorunumu, std::uint64_t tampon);

  bool kullanilamaz() const { return harita_.kullanilamaz(); }

 private:
  struct PaylasilanTampon {
    std::uint64_t no = 0;
    std::uint8_t* bellek = nullptr;
    std::uint64_t boy = 0;
    std::shared_ptr<TamponNesnesi> nesne;
  };
  using Harita = std::map<std::string, PaylasilanTampon, std::less<>>;

  TamponSaglayici& saglayici_;
  Korunan<Harita> harita_{Harita{}};
  std::atomic<std::uint64_t> sayac_{1};
};

// The program's registry; its provider makes no buffers on this platform.
Tamponlar& surec_tamponlari();

}  // namespace velmarquin

#include "iskelet/cikislar.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>

#include "iskelet/buyuk_sayfa.hpp"

namespace velmarquin::iskelet {
namespace {

IskeletHatasi son_hata() {
  int e = errno;
  return IskeletHatasi::girdi_cikti(e, std::strerror(e));
}

IskeletHatasi bellek_yetmedi() { return IskeletHatasi::girdi_cikti(ENOMEM, std::strerror(ENOMEM)); }

// Appends to a memory sink; running out of memory is the sink's failure, not an exception.
IskeletSonucu<Tamam> bellege_ekle(std::vector<uint8_t>& veri, Metin baytlar) {
  try {
    // As bytes of the vector's own type, so that the copy is one block move, not a loop that
    // converts char by char.
    const auto* bas = reinterpret_cast<const uint8_t*>(baytlar.data());
    veri.insert(veri.end(), bas, bas + baytlar.size());
  } catch (const std::bad_alloc&) {
    return bellek_yetmedi();
  } catch (const std::length_error&) {
    return bellek_yetmedi();
  }
  return Tamam{};
}

// Reserves room for `bayt` more bytes; without the memory the vector stays as it is.
void bellekte_yer_ayir(std::vector<uint8_t>& veri, uint64_t bayt) {
  if (bayt <= veri.capacity() - veri.size() || bayt > veri.max_size() - veri.size()) return;
  try {
    veri.reserve(veri.size() + static_cast<size_t>(bayt));
  } catch (const std::bad_alloc&) {
    return;
  } catch (const std::length_error&) {
    return;
  }
  // A large reservation (a filled preview of hundreds of megabytes) is filled once from start to
  // end: asking for huge pages turns a page fault every 4 KiB into one every 2 MiB, where the
  // system allows it. Only whole huge pages inside the buffer; a refusal changes nothing.
  buyuk_sayfa_iste(veri.data() + veri.size(), veri.capacity() - veri.size(), 4);
}

}  // namespace

IskeletSonucu<Tamam> BellekCikisi::yaz(Metin baytlar) { return bellege_ekle(veri, baytlar); }

void BellekCikisi::yer_ayir(uint64_t bayt) { bellekte_yer_ayir(veri, bayt); }

void SinirliBellekCikisi::yer_ayir(uint64_t bayt) { bellekte_yer_ayir(veri, std::min(bayt, kalan_)); }

IskeletSonucu<Tamam> SinirliBellekCikisi::yaz(Metin baytlar) {
  if (baytlar.size() > kalan_) return IskeletHatasi::girdi_cikti(0, cok_buyuk_metni);
  auto r = bellege_ekle(veri, baytlar);
  if (r) kalan_ -= baytlar.size();
  return r;
}

IskeletSonucu<DosyaCikisi> DosyaCikisi::olustur(const std::filesystem::path& yol) {
  int fd;
  do {
    fd = ::open(yol.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return son_hata();
  return DosyaCikisi(fd, true);
}

DosyaCikisi::~DosyaCikisi() {
  if (sahip_ && fd_ >= 0) ::close(fd_);
}

IskeletSonucu<Tamam> DosyaCikisi::yaz(Metin baytlar) {
  const char* p = baytlar.data();
  size_t kalan = baytlar.size();
  while (kalan > 0) {
    ssize_t n = ::write(fd_, p, std::min<size_t>(kalan, size_t{1} << 30));
    if (n < 0) {
      if (errno == EINTR) continue;
      return son_hata();
    }
    if (n == 0) return IskeletHatasi::girdi_cikti(ENOSPC, std::strerror(ENOSPC));  // a file that takes nothing is full
    p += n;
    kalan -= static_cast<size_t>(n);
  }
  return Tamam{};
}

IskeletSonucu<Tamam> DosyaCikisi::senkronla() {
  if (::fsync(fd_) != 0) return son_hata();
  return Tamam{};
}

IskeletSonucu<Tamam> DosyaCikisi::kapat() {
  if (fd_ < 0) return Tamam{};
  int fd = fd_;
  fd_ = -1;
  if (!sahip_) return Tamam{};
  // After close(2) fails the descriptor is gone all the same (Linux); EINTR is not retried.
  if (::close(fd) != 0 && errno != EINTR) return son_hata();
  return Tamam{};
}

CiktiKanali::CiktiKanali(CiktiHedefi& hedef, size_t tampon_boyu) : CiktiKanali(hedef, tampon_boyu, 0) {}

CiktiKanali::CiktiKanali(CiktiHedefi& hedef, size_t tampon_boyu, uint64_t beklenen_bayt)
    : hedef_(hedef), tampon_boyu_(tampon_boyu ? tampon_boyu : 1), buyuk_blok_(beklenen_bayt >= tampon_boyu_) {
  if (buyuk_blok_) {
    tampon_ = static_cast<char*>(buyuk_blok_al(tampon_boyu_));
    if (!tampon_) throw std::bad_alloc();
  } else {
    tampon_ = new char[tampon_boyu_];
  }
}

CiktiKanali::~CiktiKanali() {
  if (buyuk_blok_) {
    buyuk_blok_birak(tampon_, tampon_boyu_);
  } else {
    delete[] tampon_;
  }
}

IskeletSonucu<Tamam> CiktiKanali::hedefe(Metin baytlar) {
  auto r = hedef_.yaz(baytlar);
  if (!r) hata_ = r.hata();
  return r;
}

IskeletSonucu<Tamam> CiktiKanali::bosalt() {
  if (hata_) return *hata_;
  if (dolu_ == 0) return Tamam{};
  auto r = hedefe(Metin(tampon_, dolu_));
  if (!r) return r;
  dolu_ = 0;
  return Tamam{};
}

IskeletSonucu<Tamam> CiktiKanali::yaz_tam(Metin baytlar) {
  if (hata_) return *hata_;
  if (baytlar.size() > tampon_boyu_ - dolu_) {
    auto b = bosalt();
    if (!b) return b;
  }
  if (baytlar.size() >= tampon_boyu_) {
    auto r = hedefe(baytlar);
    if (!r) return r;
  } else if (!baytlar.empty()) {
    // An empty view may carry a null pointer, which memcpy must not receive even for zero bytes.
    std::memcpy(tampon_ + dolu_, baytlar.data(), baytlar.size());
    dolu_ += baytlar.size();
  }
  konum_ += baytlar.size();
  return Tamam{};
}

IskeletSonucu<Tamam> CiktiKanali::sayi_yaz(uint64_t n) {
  char t[24];
  auto [son, ec] = std::to_chars(t, t + sizeof t, n);
  (void)ec;
  return yaz(Metin(t, static_cast<size_t>(son - t)));
}

}  // namespace velmarquin::iskelet

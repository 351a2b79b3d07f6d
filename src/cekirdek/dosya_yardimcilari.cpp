/*
 * Provides the host's file groundwork: application folder, safe names, dialog owners and
 * replacement of files as a whole. Names pass through a decode, clean, trim and shorten pipeline
 * that works on scalar values and encodes back to UTF-8 at the end. Copying and writing share one
 * path: gecici_ac creates a temp file beside the target, the bytes go in, and yerine_koy flushes
 * and renames it. A GeciciDosya owns that temp file throughout, so an early return cleans up and
 * leaves the target alone.
 */
#include "cekirdek/dosya_yardimcilari.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "cekirdek/gecici_kaydi.hpp"
#include "cekirdek/sistem_hatasi.hpp"
#include "cekirdek/uygulama.hpp"
#include "cekirdek/yapilandirma.hpp"

namespace velmarquin {

namespace fs = std::filesystem;

// ---- folders --------------------------------------------------------------------------------

Sonuc<fs::path> uygulama_klasoru(platform::Klasorler& klasorler, std::string_view tanimlayici) {
  auto kok = klasorler.dolasan_veri();
  if (!kok) return hata("Uygulama klasörü bulunamadı: " + kok.hata());
  fs::path yol = *kok / std::string(tanimlayici);
  // An existing folder is no error for create_directories, so repeated calls succeed.
  std::error_code h;
  fs::create_directories(yol, h);
  if (h) return hata("Uygulama klasörü oluşturulamadı: " + sistem_hatasi_metni(h, yol, HataYeri::Program));
  return yol;
}

Sonuc<fs::path> uygulama_klasoru(Uygulama& uygulama) {
  return uygulama_klasoru(uygulama.platform().klasorler, uygulama.baglam().kimlik.tanimlayici);
}

// ---- safe file names ------------------------------------------------------------------------

namespace {

// UTF-8 to scalar values; every invalid sequence becomes U+FFFD.
std::u32string coz(std::string_view s) {
  std::u32string c;
  c.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    char32_t kod = 0xFFFD;
    // A bad sequence consumes one byte only, so decoding picks up again at the next byte and a
    // valid character after a broken lead byte is not swallowed.
    std::size_t uzunluk = 1;
    if (b < 0x80) {
      kod = b;
    } else {
      std::size_t n = 0;
      char32_t en_az = 0;
      // The lead byte gives the number of continuation bytes, its own payload bits and the
      // smallest value that length may carry. E2 80 A6 starts with 2, becomes 0x80 after the
      // second byte and 0x2026 after the third.
      if ((b & 0xE0) == 0xC0) n = 1, kod = b & 0x1F, en_az = 0x80;
      else if ((b & 0xF0) == 0xE0) n = 2, kod = b & 0x0F, en_az = 0x800;
      else if ((b & 0xF8) == 0xF0) n = 3, kod = b & 0x07, en_az = 0x10000;
      bool iyi = n > 0 && n < s.size() - i;  // the whole sequence lies inside the text
      for (std::size_t k = 1; iyi && k <= n; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
          iyi = false;
          break;
        }
        kod = (kod << 6) | (d & 0x3F);
      }
      // Refuses overlong forms, values past the Unicode range and surrogates. C0 80 decodes to 0,
      // below 0x80, so it yields two replacement characters and not a hidden NUL.
      if (iyi && (kod < en_az || kod > 0x10FFFF || (kod >= 0xD800 && kod <= 0xDFFF))) iyi = false;
      if (iyi) {
        uzunluk = n + 1;
      } else {
        kod = 0xFFFD;
        uzunluk = 1;
      }
    }
    c.push_back(kod);
    i += uzunluk;
  }
  return c;
}

std::size_t bayt_boyu(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

std::size_t bayt_boyu(std::u32string_view s) {
  std::size_t n = 0;
  for (char32_t c : s) n += bayt_boyu(c);
  return n;
}

// The inverse of coz for valid scalar values, each taking the length bayt_boyu counts, so the
// reserve is exact: U+2026 goes out as E2 80 A6.
std::string kodla(std::u32string_view s) {
  std::string o;
  o.reserve(bayt_boyu(s));
  for (char32_t c : s) {
    if (c < 0x80) {
      o.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      o.push_back(static_cast<char>(0xC0 | (c >> 6)));
      o.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      o.push_back(static_cast<char>(0xE0 | (c >> 12)));
      o.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      o.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      o.push_back(static_cast<char>(0xF0 | (c >> 18)));
      o.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      o.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      o.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return o;
}

bool yasak(char32_t c) {
  switch (c) {
    case U'\\': case U'/': case U':': case U'*': case U'?': case U'"': case U'<': case U'>': case U'|':
      return true;
    default:
      return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
  }
}

// The Unicode White_Space characters.
bool bosluk(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The result is a view into the caller's text, which must outlive it and stay unchanged.
std::u32string_view kirp(std::u32string_view s, bool (*p)(char32_t)) {
  while (!s.empty() && p(s.front())) s.remove_prefix(1);
  while (!s.empty() && p(s.back())) s.remove_suffix(1);
  return s;
}

bool nokta(char32_t c) { return c == U'.'; }

}  // namespace

std::string guvenli_dosya_adi(std::string_view ad) {
  std::u32string c = coz(ad);
  // Replacing separators before trimming keeps the result to one path component: "../x" becomes
  // "..-x", then "-x" once the leading dots go.
  for (auto& k : c) {
    if (yasak(k)) k = U'-';
  }
  std::u32string_view m = kirp(c, bosluk);
  m = kirp(m, nokta);
  // Names made only of dots or white space, such as "..", end up here.
  if (m.empty()) return "VelmarQuin";
  if (m.size() < GUVENLI_AD_EN_COK_KARAKTER && bayt_boyu(m) <= GUVENLI_AD_EN_COK_BAYT) return kodla(m);

  // Shorten, keeping the end that identifies the file: head + "…" + suffix + extension.
  std::u32string_view uzanti;
  // The last dot and what follows count as an extension only up to 6 bytes, dot included: ".jpeg"
  // is kept whole, while ".torrent" stays part of the body and may be cut.
  if (auto n = m.rfind(U'.'); n != std::u32string_view::npos && bayt_boyu(m.substr(n)) <= 6) uzanti = m.substr(n);
  std::u32string_view govde = m.substr(0, m.size() - uzanti.size());
  std::u32string_view sonek;
  // The suffix runs from the last underscore of the body and is kept only if it has at most 24
  // characters, underscore included.
  if (auto a = govde.rfind(U'_'); a != std::u32string_view::npos && govde.size() - a < 25) sonek = govde.substr(a);

  // The 1 is the ellipsis. For a 100-character name ending in "_12345678.png", ek is 4 + 9 + 1 =
  // 14, the head gets 66, and the result has exactly 80 characters.
  std::size_t ek = uzanti.size() + sonek.size() + 1;
  std::size_t bas_boyu = GUVENLI_AD_EN_COK_KARAKTER > ek ? GUVENLI_AD_EN_COK_KARAKTER - ek : 1;
  if (bas_boyu < 1) bas_boyu = 1;
  // A name under 80 characters shortened only for its bytes: the head stops before the suffix.
  std::size_t en_uzun_bas = govde.size() - sonek.size();
  if (bas_boyu > en_uzun_bas) bas_boyu = en_uzun_bas > 0 ? en_uzun_bas : 1;

  // The ellipsis takes 3 bytes in UTF-8. This part is fixed; the loop below shortens only the
  // head.
  const std::size_t kuyruk_bayti = 3 + bayt_boyu(sonek) + bayt_boyu(uzanti);
  // Drops one character at a time, so no UTF-8 sequence is split. For 79 three-byte letters
  // without dot or underscore, the head shrinks to 65: 195 + 3 = 198 bytes, where 66 would give
  // 201. The test for 1 guarantees an end.
  for (;;) {
    std::u32string_view bas = govde.substr(0, bas_boyu);
    while (!bas.empty() && bosluk(bas.back())) bas.remove_suffix(1);
    if (bas_boyu == 1 || bayt_boyu(bas) + kuyruk_bayti <= GUVENLI_AD_EN_COK_BAYT) {
      std::u32string s(bas);
      s += U'\u2026';
      s += sonek;
      s += uzanti;
      return kodla(s);
    }
    --bas_boyu;
  }
}

bool bos_metin_mi(std::string_view utf8) {
  for (char32_t c : coz(utf8)) {
    if (!bosluk(c)) return false;
  }
  return true;
}

// ---- dialogs --------------------------------------------------------------------------------

platform::DiyalogIstegi dosya_penceresi_hazirla(Uygulama& uygulama) {
  return dosya_penceresi_hazirla(uygulama.platform().diyaloglar);
}

platform::DiyalogIstegi dosya_penceresi_hazirla(platform::Diyaloglar& diyaloglar) {
  platform::DiyalogIstegi istek;
  auto pencereler = diyaloglar.pencereler();
  for (const auto& [etiket, odakli] : pencereler) {
    if (odakli) {
      istek.sahip_pencere = etiket;
      return istek;
    }
  }
  if (!pencereler.empty()) istek.sahip_pencere = pencereler.front().first;
  return istek;
}

// Judges the form of the path only and does not touch the disk: "/home/a/" is refused for its
// empty file name, while "/home/a" passes even if a folder has that name.
Sonuc<fs::path> kayit_yeri_dogrula(const fs::path& yol) {
  if (yol.empty() || !yol.is_absolute() || !yol.has_filename()) {
    return hata("Kayıt yeri kullanılamıyor: seçilen yer bir dosya yolu değil");
  }
  return yol;
}

// ---- copying and replacing files ------------------------------------------------------------

namespace {

// Call it right after the failing system call, before another one overwrites errno.
std::error_code son_hata() { return std::error_code(errno, std::generic_category()); }

// Closes on scope exit; removes the temp file unless it was kept, then strikes it off the record.
struct GeciciDosya {
  // The destructor body runs before the members are destroyed, so the file is gone before kayit is
  // released. An empty yol means there is nothing to remove, and fd is -1 once closed.
  int fd = -1;
  fs::path yol;
  bool tut = false;
  std::optional<KayitliGecici> kayit;
  ~GeciciDosya() {
    if (fd >= 0) ::close(fd);
    if (!tut && !yol.empty()) ::unlink(yol.c_str());
  }
};

// write may take fewer bytes than asked, so the loop advances by what was accepted; a signal
// before any byte was written just repeats the call. With n of 0 it succeeds without writing.
bool hepsini_yaz(int fd, const std::uint8_t* p, std::size_t n, std::error_code& hata) {
  while (n > 0) {
    ssize_t y = ::write(fd, p, n);
    if (y < 0) {
      if (errno == EINTR) continue;
      hata = son_hata();
      return false;
    }
    p += y;
    n -= static_cast<std::size_t>(y);
  }
  return true;
}

// Opens a fresh temp file beside the target.
bool gecici_ac(const fs::path& hedef, GeciciDosya& g, std::error_code& hata) {
  // Only a name collision is worth another try, since a new random name can cure it; other errors
  // return at once.
  for (int deneme = 0; deneme < 8; ++deneme) {
    g.yol = gecici_kardes_yolu(hedef);
    g.kayit.emplace(g.yol);  // recorded before it exists: a kill in between leaves nothing unknown
    g.fd = ::open(g.yol.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (g.fd >= 0) return true;
    g.kayit.reset();
    if (errno != EEXIST) {
      hata = son_hata();
      // Cleared so the destructor does not unlink a path this call did not create.
      g.yol.clear();
      return false;
    }
  }
  hata = std::make_error_code(std::errc::file_exists);
  g.yol.clear();
  return false;
}

// Flushes, closes and renames the temp file over the target, then flushes the folder.
bool yerine_koy(GeciciDosya& g, const fs::path& hedef, std::error_code& hata) {
  // Flushing comes before the rename: otherwise a power cut could leave the target's name on
  // content that never reached the disk.
  if (::fsync(g.fd) != 0) {
    hata = son_hata();
    return false;
  }
  int fd = g.fd;
  // Given up before close, even if that fails: a second close in the destructor could hit a
  // descriptor reused elsewhere.
  g.fd = -1;
  if (::close(fd) != 0) {
    hata = son_hata();
    return false;
  }
  if (::rename(g.yol.c_str(), hedef.c_str()) != 0) {
    hata = son_hata();
    return false;
  }
  // After the rename the temp name no longer exists, so the destructor has nothing to unlink.
  g.tut = true;
  klasoru_senkronla(hedef.parent_path());
  return true;
}

}  // namespace

void klasoru_senkronla(const fs::path& klasor) {
  // A bare relative name such as "a.txt" has an empty parent path, which stands for the working
  // folder.
  int fd = ::open(klasor.empty() ? "." : klasor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

std::string rastgele_onaltilik(std::size_t bayt) {
  std::vector<unsigned char> r(bayt);
  std::size_t alinan = 0;
  while (alinan < r.size()) {
    ssize_t n = ::getrandom(r.data() + alinan, r.size() - alinan, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    alinan += static_cast<std::size_t>(n);
  }
  // If the system source failed, every byte is drawn again from a per-thread generator, so the
  // text has its full length either way.
  if (alinan < r.size()) {
    static thread_local std::mt19937_64 yedek{std::random_device{}()};
    for (auto& b : r) b = static_cast<unsigned char>(yedek());
  }
  static constexpr char RAKAM[] = "0123456789abcdef";
  std::string metin;
  metin.reserve(bayt * 2);
  for (unsigned char b : r) {
    metin.push_back(RAKAM[b >> 4]);
    metin.push_back(RAKAM[b & 0xF]);
  }
  return metin;
}

// The same folder means the same file system, which rename needs. The name is 4 + 16 + 7 = 27
// bytes however long the target's is.
fs::path gecici_kardes_yolu(const fs::path& hedef) {
  return hedef.parent_path() / (".vq-" + rastgele_onaltilik(8) + ".gecici");
}

std::uint64_t dosyayi_kopyala(const fs::path& kaynak, const fs::path& hedef, std::error_code& hata) {
  hata.clear();
  // O_NONBLOCK keeps the open from hanging on a pipe without a writer; the check on the opened
  // descriptor then refuses whatever is not a regular file.
  int kfd = ::open(kaynak.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (kfd < 0) {
    hata = son_hata();
    return 0;
  }
  struct Kapat {
    int fd;
    ~Kapat() { ::close(fd); }
  } kapat{kfd};
  struct stat st {};
  if (::fstat(kfd, &st) != 0) {
    hata = son_hata();
    return 0;
  }
  if (!S_ISREG(st.st_mode)) {
    hata = std::make_error_code(std::errc::invalid_argument);
    return 0;
  }
  GeciciDosya g;
  if (!gecici_ac(hedef, g, hata)) return 0;
  std::uint64_t toplam = 0;
  // The kernel copies when it can; plain reads and writes otherwise (other file systems).
  bool duz = false;
  for (;;) {
    if (!duz) {
      // Null offsets make both files' own positions advance, so each round continues where the
      // last stopped; one call moves at most 1 GiB and 0 marks the end.
      ssize_t n = ::copy_file_range(kfd, nullptr, g.fd, nullptr, 1 << 30, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        // The switch to plain copying is made only before the first byte has moved; later the same
        // errors end the copy as a failure.
        if ((errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) && toplam == 0) {
          duz = true;
          continue;
        }
        hata = son_hata();
        return 0;
      }
      if (n == 0) break;
      toplam += static_cast<std::uint64_t>(n);
      continue;
    }
    std::vector<std::uint8_t> tampon(1 << 20);
    for (;;) {
      ssize_t n = ::read(kfd, tampon.data(), tampon.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        hata = son_hata();
        return 0;
      }
      if (n == 0) break;
      if (!hepsini_yaz(g.fd, tampon.data(), static_cast<std::size_t>(n), hata)) return 0;
      toplam += static_cast<std::uint64_t>(n);
    }
    break;
  }
  // An empty source also returns 0, so callers have to tell failure by hata, not by the count.
  if (!yerine_koy(g, hedef, hata)) return 0;
  return toplam;
}

// Each early return leaves the temp file to g's destructor. Empty veri is valid and replaces the
// target with an empty file.
void dosyayi_guvenle_yaz(const fs::path& hedef, std::span<const std::uint8_t> veri, std::error_code& hata) {
  hata.clear();
  GeciciDosya g;
  if (!gecici_ac(hedef, g, hata)) return;
  if (!hepsini_yaz(g.fd, veri.data(), veri.size(), hata)) return;
  yerine_koy(g, hedef, hata);
}

}  // namespace velmarquin

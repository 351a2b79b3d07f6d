// The font id check, the read of one font file and the three commands.
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <system_error>

#include "cekirdek/gorevler.hpp"
#include "cekirdek/komut_tablosu.hpp"
#include "cekirdek/paylasilan_durumlar.hpp"
#include "cekirdek/uygulama.hpp"
#include "yazi_tipleri/ic.hpp"

namespace velmarquin {
namespace {

// Checks font ids, reads one font file by id and registers the three font commands. An id is a
// one-byte root label, a colon and a relative path; yazi_tipi_yolu turns it into a canonical path
// below that root. sistem_yazi_tipini_oku calls it first, then checks again what it really opened,
// and reads from that same descriptor. The two list commands share liste_komutu, which answers
// from a cache in the application's state and scans only when that is empty.
bool font_uzantisi_mi(std::string_view ad) {
  if (ad.size() < 4) return false;
  std::string u(ad.substr(ad.size() - 4));
  for (char& c : u) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return u == ".ttf" || u == ".otf" || u == ".ttc";
}

// Whether `ic` lies strictly below `kok`, compared component by component.
bool icinde_mi(const std::filesystem::path& kok, const std::filesystem::path& ic) {
  // A plain text prefix would accept "/a/fonts2/x.ttf" for the root "/a/fonts"; by components,
  // "fonts2" differs from "fonts" and is refused.
  auto k = kok.begin();
  auto i = ic.begin();
  for (; k != kok.end(); ++k, ++i) {
    if (i == ic.end() || *k != *i) return false;
  }
  // When both paths end together they are the same folder, and the root itself is not below the
  // root.
  return i != ic.end();
}

}  // namespace

Sonuc<std::filesystem::path> yazi_tipi_yolu(std::string_view kimlik, const std::vector<platform::YaziKoku>& klasorler) {
  auto okunamaz = [] { return hata(std::string(YAZI_TIPI_OKUNAMAZ)); };
  auto iki_nokta = kimlik.find(':');
  // The label is exactly one byte, so "s:a/b.ttf" splits into 's' and "a/b.ttf". An id without a
  // colon gives npos and fails here too, which makes substr(2) and kimlik[0] below valid.
  if (iki_nokta != 1) return okunamaz();
  std::string_view yol = kimlik.substr(2);
  if (yol.empty() || yol.size() > 4096) return okunamaz();
  std::filesystem::path goreli;
  unsigned bilesen = 0;
  std::string_view son;
  for (std::size_t bas = 0;;) {
    auto bolu = yol.find('/', bas);
    std::string_view b = yol.substr(bas, bolu == std::string_view::npos ? std::string_view::npos : bolu - bas);
    // An empty component or one with a leading dot is refused, so "/a.ttf", "a//b.ttf", "a/" and
    // "../a.ttf" fail before any disk access. The one above the depth bound is the file name: the
    // walk enters at most YAZI_KLASORU_EN_DERIN folders, and a file in the deepest has that many
    // folders plus its own name.
    if (!yazi_yolu_bileseni_gecerli_mi(b) || ++bilesen > YAZI_KLASORU_EN_DERIN + 1) return okunamaz();
    goreli /= std::string(b);
    son = b;
    if (bolu == std::string_view::npos) break;
    bas = bolu + 1;
  }
  if (!font_uzantisi_mi(son)) return okunamaz();

  const platform::YaziKoku* kok = nullptr;
  for (const auto& k : klasorler) {
    if (k.etiket == kimlik[0]) {
      kok = &k;
      break;
    }
  }
  if (kok == nullptr) return okunamaz();
  std::error_code h;
  auto kanonik_kok = std::filesystem::canonical(kok->yol, h);
  if (h) return okunamaz();
  // This resolves links as well as testing existence, so the result may lie anywhere until
  // icinde_mi has looked at it. A failure here gives the "bulunamadi" message, unlike the refusals
  // around it.
  auto dosya = std::filesystem::canonical(kanonik_kok / goreli, h);
  if (h) return hata(std::string(YAZI_TIPI_BULUNAMADI));
  // A link that leads out of the root is refused here; so is anything but a regular file.
  if (!icinde_mi(kanonik_kok, dosya)) return okunamaz();
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(dosya, h)) || h) return okunamaz();
  return dosya;
}

Sonuc<std::vector<std::uint8_t>> sistem_yazi_tipini_oku(std::string_view kimlik,
                                                          const std::vector<platform::YaziKoku>& klasorler) {
  auto yol = yazi_tipi_yolu(kimlik, klasorler);
  if (!yol) return yol.hata_degeri();
  // The path is already canonical, so O_NOFOLLOW fails only if the file was replaced by a link
  // since. O_NONBLOCK keeps a pipe put in its place from hanging the open; tanimlayicidan_oku then
  // refuses it as not regular.
  int fd = ::open(yol->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return hata(std::string(YAZI_TIPI_OKUNAMADI));
  struct Kapat {
    int fd;
    ~Kapat() { ::close(fd); }
  } kapat{fd};
  // A folder on the way swapped for a link after the check above would lead the open elsewhere:
  // what was really opened must still lie inside the root.
  std::error_code h, hk;
  // The kernel's link for the descriptor names the file that was opened, whatever has happened to
  // the path meanwhile.
  auto acilan = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), h);
  const platform::YaziKoku* kok = nullptr;
  for (const auto& k : klasorler) {
    if (k.etiket == kimlik[0]) {
      kok = &k;
      break;
    }
  }
  // The name read from /proc has its links resolved, so the root must be canonical too: a root
  // that is itself a link would otherwise never match.
  auto kanonik_kok = kok != nullptr ? std::filesystem::canonical(kok->yol, hk) : std::filesystem::path();
  if (h || hk || kok == nullptr || !icinde_mi(kanonik_kok, acilan)) return hata(std::string(YAZI_TIPI_OKUNAMAZ));
  auto veri = yazi_ic::tanimlayicidan_oku(fd, YAZI_DOSYASI_EN_BUYUK);
  if (!veri) return hata(std::string(YAZI_TIPI_OKUNAMADI));
  return std::move(*veri);
}

namespace {

// The cache-then-scan of the two list commands: the lock is held only to look and to store.
template <class Onbellek, class Liste, class Tara, class Json>
Yanit liste_komutu(KomutIstegi& i, Tara tara, Json json) {
  auto& durum = i.uygulama().durum<Onbellek>();
  // The callback returns a copy of the shared pointer, so the JSON below is built from an
  // immutable list after the lock is released.
  auto bulunan = durum.kullan(YAZI_DURUMU_BOZUK, [](Onbellek& o) { return o.liste; });
  if (!bulunan) return Yanit::hata(bulunan.hata());
  if (*bulunan) return Yanit::json(json(**bulunan));
  auto kokler = yazi_tipi_klasorleri(i.uygulama().platform().klasorler);
  // Two calls that both find the cache empty may both scan; each answers with its own list and the
  // later store stays. A failed scan returns before the store, so the next call tries again.
  auto sonuc = i.uygulama().gorevler().engelleyen([&] { return std::make_shared<const Liste>(tara(kokler)); });
  if (!sonuc) return Yanit::hata(std::string(YAZI_TIPLERI_OKUNAMADI));
  auto konan = durum.kullan(YAZI_DURUMU_BOZUK, [&](Onbellek& o) { o.liste = *sonuc; });
  if (!konan) return Yanit::hata(konan.hata());
  return Yanit::json(json(**sonuc));
}

}  // namespace

void yazi_tipleri_komutlarini_kaydet(KomutTablosu& tablo) {
  const Yanit okunamadi = Yanit::hata(std::string(YAZI_TIPLERI_OKUNAMADI));
  tablo.kaydet(
      "sistem_yazi_tipleri",
      [](KomutIstegi& i) {
        return liste_komutu<SistemYaziOnbellek, SistemYaziListesi>(i, sistem_yazi_tiplerini_tara, sistem_yazi_listesi_json);
      },
      okunamadi);
  tablo.kaydet(
      "yazi_tipi_adaylari",
      [](KomutIstegi& i) {
        return liste_komutu<YaziAdayOnbellek, YaziAdayListesi>(i, yazi_tipi_adaylarini_tara, yazi_aday_listesi_json);
      },
      okunamadi);
  tablo.kaydet(
      "sistem_yazi_tipi",
      [](KomutIstegi& i) {
        auto kimlik = i.metin("dosya");
        if (!kimlik) return Yanit::hata(kimlik.hata());
        // The roots are asked for anew and the list caches are not consulted, so a file can be
        // read without having been listed first.
        auto veri = sistem_yazi_tipini_oku(*kimlik, yazi_tipi_klasorleri(i.uygulama().platform().klasorler));
        if (!veri) return Yanit::hata(veri.hata());
        return Yanit::baytlar(std::move(*veri));
      },
      Yanit::hata(std::string(YAZI_TIPI_OKUNAMADI)));
}

}  // namespace velmarquin

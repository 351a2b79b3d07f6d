#include "iskelet/suzgecler.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "iskelet/buyuk_sayfa.hpp"

namespace velmarquin::iskelet {
namespace {

constexpr size_t kGirdiParcasi = 32'768;
constexpr const char* kFlateHatasi = "Flate çözülemedi";

// a * b, or nullopt on overflow.
std::optional<uint64_t> carp(uint64_t a, uint64_t b) {
  uint64_t c;
  if (__builtin_mul_overflow(a, b, &c)) return std::nullopt;
  return c;
}

}  // namespace

std::string gecerli_utf8(Metin b) {
  std::string s;
  size_t i = 0;
  while (i < b.size()) {
    auto c = static_cast<uint8_t>(b[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool iyi = n > 0 && i + n <= b.size();
    for (size_t k = 1; iyi && k < n; ++k) iyi = (static_cast<uint8_t>(b[i + k]) & 0xC0) == 0x80;
    if (iyi && n == 2 && c < 0xC2) iyi = false;  // overlong
    if (iyi) {
      s.append(b.substr(i, n));
      i += n;
    } else {
      s.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return s;
}

namespace {

// The pieces the output of flate_ac is written into, each freed when the pieces go.
struct CiktiParcalari {
  struct Parca {
    BuyukBlok blok;
    size_t dolu;
  };
  std::vector<Parca> parcalar;
  uint64_t toplam = 0;  // bytes written into all pieces

  bool dolu() const { return parcalar.empty() || parcalar.back().dolu == parcalar.back().blok.boy; }
  void ekle(size_t boy) { parcalar.push_back({BuyukBlok(boy), 0}); }
  // Joins the pieces in order into one vector of the exact size, each freed once it is copied.
  std::vector<uint8_t> birlestir() {
    std::vector<uint8_t> hepsi;
    hepsi.reserve(static_cast<size_t>(toplam));
    for (Parca& p : parcalar) {
      hepsi.insert(hepsi.end(), p.blok.p, p.blok.p + p.dolu);
      p.blok = BuyukBlok{};
    }
    parcalar.clear();
    return hepsi;
  }
};

}  // namespace

IskeletSonucu<FlateSonucu> flate_ac(Metin girdi, uint64_t sinir, size_t parca_boyu) {
  parca_boyu = std::max<size_t>(parca_boyu, 4096);
  FlateSonucu sonuc;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return IskeletHatasi::ayrinti(kFlateHatasi);
  const auto* g = reinterpret_cast<const Bytef*>(girdi.data());
  size_t kalan = girdi.size();
  // The output goes into pieces, each taken when the last is full and never cleared first
  // (inflate writes every byte it is handed): the first as large as the data likely gives, each
  // next one as large as all before it, from one piece on pieces of that size, never past the
  // limit. They are joined once at the end into a vector of the exact size, each piece freed as
  // soon as it is copied: nothing is copied while the output grows, and the joined vector's pages
  // are taken only as they are written, so the peak stays near twice the output at most. Never
  // reserve by what the data claims.
  CiktiParcalari c;
  const size_t tahmin = static_cast<size_t>(
      std::min<uint64_t>({sinir, std::max<uint64_t>(girdi.size() * uint64_t{4}, 4096), uint64_t{parca_boyu}}));
  int r = Z_OK;
  for (;;) {
    if (z.avail_in == 0) {
      size_t parca = std::min(kalan, kGirdiParcasi);
      z.next_in = const_cast<Bytef*>(g);
      z.avail_in = static_cast<uInt>(parca);
      g += parca;
      kalan -= parca;
    }
    if (c.dolu()) {
      if (c.toplam >= sinir) {
        sonuc.sinira_ulasti = true;
        break;
      }
      c.ekle(c.parcalar.empty() ? tahmin
                                : static_cast<size_t>(std::min<uint64_t>(
                                      {sinir - c.toplam, std::max<uint64_t>(c.toplam, 4096), uint64_t{parca_boyu}})));
    }
    auto& p = c.parcalar.back();
    z.next_out = p.blok.p + p.dolu;
    z.avail_out = static_cast<uInt>(std::min<size_t>(p.blok.boy - p.dolu, 1u << 30));
    uInt once = z.avail_out;
    uInt girdi_once = z.avail_in;
    r = inflate(&z, Z_NO_FLUSH);
    p.dolu += once - z.avail_out;
    c.toplam += once - z.avail_out;
    if (r == Z_STREAM_END) break;
    bool ilerleme = girdi_once != z.avail_in || once != z.avail_out;
    if (r == Z_OK || r == Z_BUF_ERROR) {
      // Out of input before the end of the stream: a cut stream. No progress with room on both
      // sides cannot happen with zlib, but must not loop either.
      if ((z.avail_in == 0 && kalan == 0 && z.avail_out != 0) || (!ilerleme && z.avail_out != 0)) {
        sonuc.kesik = true;
        break;
      }
      continue;
    }
    sonuc.kesik = true;  // Z_DATA_ERROR, Z_MEM_ERROR, Z_NEED_DICT
    break;
  }
  inflateEnd(&z);
  sonuc.veri = c.birlestir();
  if (sonuc.kesik && sonuc.veri.empty()) return IskeletHatasi::ayrinti(kFlateHatasi);
  return sonuc;
}

struct FlateOkuyucusu::Ic {
  z_stream z{};
  bool hazir = false;
  bool bitti = false;
  Metin girdi;
  size_t konum = 0;
};

FlateOkuyucusu::FlateOkuyucusu(Metin girdi) : ic_(std::make_unique<Ic>()) {
  ic_->girdi = girdi;
  ic_->hazir = inflateInit(&ic_->z) == Z_OK;
}

FlateOkuyucusu::~FlateOkuyucusu() {
  if (ic_->hazir) inflateEnd(&ic_->z);
}

IskeletSonucu<Tamam> FlateOkuyucusu::tam_oku(uint8_t* hedef, size_t uzunluk) {
  Ic& c = *ic_;
  if (!c.hazir) return IskeletHatasi::ayrinti(kFlateHatasi);
  while (uzunluk > 0) {
    if (c.bitti) return IskeletHatasi::ayrinti(kFlateHatasi);
    if (c.z.avail_in == 0) {
      size_t parca = std::min(c.girdi.size() - c.konum, kGirdiParcasi);
      c.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(c.girdi.data() + c.konum));
      c.z.avail_in = static_cast<uInt>(parca);
      c.konum += parca;
    }
    c.z.next_out = hedef;
    c.z.avail_out = static_cast<uInt>(std::min<size_t>(uzunluk, 1u << 30));
    uInt once = c.z.avail_out;
    int r = inflate(&c.z, Z_NO_FLUSH);
    size_t cikan = once - c.z.avail_out;
    hedef += cikan;
    uzunluk -= cikan;
    if (r == Z_STREAM_END) {
      c.bitti = true;
    } else if (r != Z_OK) {
      if (!(r == Z_BUF_ERROR && c.konum < c.girdi.size())) return IskeletHatasi::ayrinti(kFlateHatasi);
    } else if (cikan == 0 && c.z.avail_in == 0 && c.konum >= c.girdi.size()) {
      return IskeletHatasi::ayrinti(kFlateHatasi);
    }
  }
  return Tamam{};
}

IskeletSonucu<std::vector<uint8_t>> png_ongorucusunu_coz(std::vector<uint8_t> veri, uint64_t b, uint64_t n) {
  if (veri.empty()) return veri;
  // One row with its type byte must fit the data: a row longer than everything there is can
  // only come from a hostile or broken dictionary, and would otherwise size an allocation.
  if (n == 0 || n >= veri.size()) return IskeletHatasi::ayrinti("öngörücü satırı veriden uzun");
  // Decoded in place: output row i lies at i*n, its input at i*(n+1)+1, always ahead of it.
  uint8_t* v = veri.data();
  const uint64_t boy = veri.size();
  uint64_t giris = 0, cikis = 0;
  const uint8_t* onceki = nullptr;  // the previous decoded row, none for the first
  while (boy - giris > n) {
    uint8_t tur = v[giris++];
    if (tur > 4) return IskeletHatasi::ayrinti("PNG öngörücü türü");
    uint8_t* satir = v + cikis;
    for (uint64_t i = 0; i < n; ++i) {
      uint8_t x = v[giris + i];
      unsigned sol = i >= b ? satir[i - b] : 0;
      unsigned ust = onceki ? onceki[i] : 0;
      unsigned sol_ust = (onceki && i >= b) ? onceki[i - b] : 0;
      unsigned ek = 0;
      switch (tur) {
        case 1: ek = sol; break;
        case 2: ek = ust; break;
        case 3: ek = (sol + ust) / 2; break;
        case 4: {
          int p = static_cast<int>(sol) + static_cast<int>(ust) - static_cast<int>(sol_ust);
          int pa = std::abs(p - static_cast<int>(sol)), pb = std::abs(p - static_cast<int>(ust)),
              pc = std::abs(p - static_cast<int>(sol_ust));
          // |up - ul|, |left - ul|, |left + up - 2 ul| as the predictor is defined.
          ek = (pa <= pb && pa <= pc) ? sol : (pb <= pc ? ust : sol_ust);
          break;
        }
        default: break;
      }
      satir[i] = static_cast<uint8_t>(x + ek);
    }
    onceki = satir;
    giris += n;
    cikis += n;
  }
  veri.resize(cikis);
  return veri;
}

std::optional<std::vector<std::string>> suzgec_listesi(const Sozluk& sozluk) {
  const Nesne* f = sozluk.bul("Filter");
  std::vector<std::string> adlar;
  if (!f) return adlar;
  if (f->ad_mi()) {
    adlar.push_back(f->ad);
    return adlar;
  }
  if (!f->dizi_mi()) return std::nullopt;
  for (const auto& o : f->dizi) {
    if (!o.ad_mi()) return std::nullopt;
    adlar.push_back(o.ad);
  }
  return adlar;
}

const Sozluk* kod_cozme_parametreleri(const Sozluk& sozluk) {
  const Nesne* p = sozluk.bul("DecodeParms");
  if (!p) return nullptr;
  if (p->sozluk_mu()) return &p->sozluk;
  if (p->dizi_mi() && !p->dizi.empty() && p->dizi[0].sozluk_mu()) return &p->dizi[0].sozluk;
  return nullptr;
}

OngorucuParametreleri ongorucu_parametreleri(const Sozluk* p, int64_t ongorucu) {
  OngorucuParametreleri o;
  o.ongorucu = ongorucu;
  if (!p) return o;
  o.renkler = tamsayi_al(*p, "Colors", 1);
  o.bilesen_biti = tamsayi_al(*p, "BitsPerComponent", 8);
  o.sutunlar = tamsayi_al(*p, "Columns", 1);
  return o;
}

std::optional<int64_t> negatif_olmayan_tamsayi(const Sozluk& sozluk, Metin anahtar) {
  const Nesne* n = sozluk.bul(anahtar);
  if (n && n->tamsayi_mi() && n->tamsayi >= 0) return n->tamsayi;
  return std::nullopt;
}

IskeletSonucu<CozmeSonucu> suzgecleri_uygula(const Sozluk& sozluk, Metin ham_girdi, uint64_t sinir) {
  CozmeSonucu sonuc;
  std::vector<const std::string*> suzgecler;
  if (const Nesne* f = sozluk.bul("Filter")) {
    if (f->ad_mi()) {
      suzgecler.push_back(&f->ad);
    } else if (f->dizi_mi()) {
      for (const auto& o : f->dizi)
        if (o.ad_mi()) suzgecler.push_back(&o.ad);
    } else {
      return IskeletHatasi::ayrinti("akış süzgeci");
    }
  }
  // One parameter dictionary serves the whole chain.
  const Sozluk* parametreler = nullptr;
  if (const Nesne* p = sozluk.bul("DecodeParms")) {
    if (p->sozluk_mu()) parametreler = &p->sozluk;
    else if (p->dizi_mi() && !p->dizi.empty() && p->dizi[0].sozluk_mu()) parametreler = &p->dizi[0].sozluk;
  }
  std::vector<uint8_t> ham;
  bool kopyalandi = false;  // until the first filter, the data is the caller's view
  for (const std::string* ad : suzgecler) {
    if (*ad == "FlateDecode" || *ad == "Fl") {
      Metin girdi = kopyalandi ? Metin(reinterpret_cast<const char*>(ham.data()), ham.size()) : ham_girdi;
      auto acilan = flate_ac(girdi, sinir);
      if (!acilan) return std::move(acilan).hata();
      sonuc.kesik = sonuc.kesik || acilan->kesik;
      ham = std::move(acilan->veri);
      kopyalandi = true;
    } else {
      return IskeletHatasi::ayrinti("desteklenmeyen süzgeç " + gecerli_utf8(*ad));
    }
  }
  if (!kopyalandi) ham.assign(ham_girdi.begin(), ham_girdi.end());
  if (parametreler) {
    const Nesne* pr = parametreler->bul("Predictor");
    if (pr && pr->tamsayi_mi()) {
      if (pr->tamsayi >= 10) {
        auto deger = [&](Metin k) -> uint64_t {
          const Nesne* n = parametreler->bul(k);
          if (n && n->tamsayi_mi() && n->tamsayi >= 2) return static_cast<uint64_t>(n->tamsayi);
          return 1;
        };
        uint64_t renk = deger("Colors"), bit = deger("BitsPerComponent"), sutun = deger("Columns");
        if (!parametreler->bul("BitsPerComponent") || !parametreler->bul("BitsPerComponent")->tamsayi_mi())
          bit = 8;
        // Checked: /Columns 2^62 must not wrap into a small row length.
        auto piksel_biti = carp(renk, bit);
        auto satir_biti = piksel_biti ? carp(*piksel_biti, sutun) : std::nullopt;
        if (!satir_biti || *satir_biti > UINT64_MAX - 7)
          return IskeletHatasi::ayrinti("öngörücü satırı veriden uzun");
        uint64_t piksel = (*piksel_biti + 7) / 8;
        uint64_t satir = (*satir_biti + 7) / 8;
        auto cozulen = png_ongorucusunu_coz(std::move(ham), piksel, satir);
        if (!cozulen) return std::move(cozulen).hata();
        ham = std::move(*cozulen);
      } else if (pr->tamsayi == 2) {
        return IskeletHatasi::ayrinti("TIFF öngörücüsü desteklenmiyor");
      }
    }
  }
  sonuc.veri = std::move(ham);
  return sonuc;
}

}  // namespace velmarquin::iskelet

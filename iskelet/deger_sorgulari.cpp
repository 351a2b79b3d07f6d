// Small queries over parsed values that the reader, the skeleton writer and the fill share.

#include <cmath>
#include <limits>

#include "iskelet/deger.hpp"

namespace velmarquin::iskelet {

// The pointer leads into `girdiler`, so it holds only until that vector changes or is destroyed.
// Keys compare byte for byte in their decoded form.
const SozlukGirdisi* Sozluk::girdi_bul(Metin anahtar) const {
  for (const auto& g : girdiler)
    if (g.anahtar == anahtar) return &g;
  return nullptr;
}

const Nesne* Sozluk::bul(Metin anahtar) const {
  const SozlukGirdisi* g = girdi_bul(anahtar);
  return g ? &g->deger : nullptr;
}

const Nesne* sozlukte_bul(const Sozluk& sozluk, Metin anahtar) { return sozluk.bul(anahtar); }

int64_t gercelden_tamsayi(double d) {
  // Not-a-number fails both range comparisons and would reach the cast, and casting a double
  // outside the target range is undefined in C++. All three checks must therefore stay ahead of
  // it. -2.7 passes them and gives -2.
  if (std::isnan(d)) return 0;
  // 2^63 is exactly representable; anything at or above it saturates.
  if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);  // truncates toward zero
}

int64_t tamsayi_al(const Sozluk& sozluk, Metin anahtar, int64_t varsayilan) {
  const Nesne* n = sozluk.bul(anahtar);
  if (!n) return varsayilan;
  // References are not followed here: `/Rows 7 0 R` yields the default, even if object 7 is an
  // integer.
  if (n->tamsayi_mi()) return n->tamsayi;
  if (n->gercel_mi()) return gercelden_tamsayi(n->gercel);
  return varsayilan;
}

bool capraz_veya_nesne_akisi_mi(const Nesne* deger) {
  if (!deger || !deger->sozluk_mu()) return false;
  const Nesne* tur = deger->sozluk.bul("Type");
  return tur && (tur->ad_mi("XRef") || tur->ad_mi("ObjStm"));
}

bool yer_tutucuya_uygun_mu(const Sozluk& sozluk) {
  const Nesne* alt = sozluk.bul("Subtype");
  if (alt && alt->ad_mi("Image")) return true;
  const Nesne* tur = sozluk.bul("Type");
  if (tur && tur->ad_mi("EmbeddedFile")) return true;
  // Presence alone decides; the kind and value of these entries are not looked at.
  if (sozluk.bul("Length1") || sozluk.bul("Length2") || sozluk.bul("Length3")) return true;
  return alt && (alt->ad_mi("CIDFontType0C") || alt->ad_mi("OpenType") || alt->ad_mi("Type1C"));
}

int64_t sayfa_agaci_sayisi(const Nesne& dugum) {
  if (!dugum.sozluk_mu() || dugum.sozluk.girdiler.empty()) return 1;
  const Nesne* tur = dugum.sozluk.bul("Type");
  bool dugum_mu = tur && tur->ad_mi("Pages");
  // Without `/Type /Pages`, a direct /Kids array still makes the node an inner one. A /Kids given
  // as a reference does not, and the node then counts as one page.
  if (!dugum_mu) {
    const Nesne* cocuklar = dugum.sozluk.bul("Kids");
    dugum_mu = cocuklar && cocuklar->dizi_mi();
  }
  if (!dugum_mu) return 1;
  const Nesne* sayi = dugum.sozluk.bul("Count");
  // An inner node accounts for 0 pages when its /Count is absent, real, a reference or negative;
  // its kids are not counted instead.
  if (!sayi || !sayi->tamsayi_mi()) return 0;
  return sayi->tamsayi < 0 ? 0 : sayi->tamsayi;
}

bool esdeger_mi(const Nesne* a, const Nesne* b) {
  // Two absent values are equal; an absent and a present one are not.
  if (!a || !b) return !a && !b;
  // A name equals a one-element array holding that name (either order).
  if (a->ad_mi() && b->dizi_mi()) return b->dizi.size() == 1 && esdeger_mi(a, &b->dizi[0]);
  // The recursion also unwraps nested one-element arrays, so /A equals [[/A]].
  if (a->dizi_mi() && b->ad_mi()) return a->dizi.size() == 1 && esdeger_mi(&a->dizi[0], b);
  // Kinds must match from here on: the integer 1 and the real 1.0 differ.
  if (a->tur != b->tur) return false;
  switch (a->tur) {
    case NesneTuru::ad:
      return a->ad == b->ad;
    case NesneTuru::tamsayi:
      return a->tamsayi == b->tamsayi;
    case NesneTuru::dizi:
      if (a->dizi.size() != b->dizi.size()) return false;
      for (size_t i = 0; i < a->dizi.size(); ++i)
        if (!esdeger_mi(&a->dizi[i], &b->dizi[i])) return false;
      return true;
    // Nulls, booleans, reals, strings, dictionaries and references compare unequal, even to an
    // identical value.
    default:
      return false;
  }
}

// `kaynak` must be the text the dictionary was parsed from, since the entries hold only offsets
// into it. `/Width 3 /Length 5 /Height 4` gives "/Width 3 /Height 4 ", trailing blank included.
std::string uzunluksuz_sozluk_metni(const Sozluk& sozluk, Metin kaynak) {
  std::string s;
  for (const auto& g : sozluk.girdiler) {
    if (g.anahtar == "Length") continue;
    s.append(g.kaynak_metni(kaynak));
    s.push_back(' ');
  }
  return s;
}

// Follows one step only: references inside the copied value stay, and so does one that the lookup
// itself returns.
std::optional<Nesne> nesneyi_cozumle(const Nesne& deger, const NesneBulucu& bulucu) {
  if (deger.referans_mi()) {
    const Nesne* bulunan = bulucu ? bulucu(deger.ref_no) : nullptr;
    if (!bulunan) return std::nullopt;
    return *bulunan;
  }
  return deger;
}

std::optional<int> renk_bileseni_sayisi(const Nesne* renk_uzayi, const NesneBulucu& bulucu, unsigned derinlik) {
  // The depth limit ends reference cycles. Up to four references in a row can still lead to an
  // answer; a fifth reaches depth 5 and gives nothing.
  if (derinlik >= 5 || !renk_uzayi) return std::nullopt;
  const Nesne& d = *renk_uzayi;
  if (d.ad_mi()) {
    if (d.ad == "G" || d.ad == "CalGray" || d.ad == "DeviceGray") return 1;
    if (d.ad == "RGB" || d.ad == "Lab" || d.ad == "CalRGB" || d.ad == "DeviceRGB") return 3;
    if (d.ad == "CMYK" || d.ad == "DeviceCMYK") return 4;
    return std::nullopt;
  }
  if (d.dizi_mi() && !d.dizi.empty() && d.dizi[0].ad_mi()) {
    const std::string& ad = d.dizi[0].ad;
    if (ad == "CalGray" || ad == "DeviceGray" || ad == "Separation") return 1;
    if (ad == "Lab" || ad == "CalRGB" || ad == "DeviceRGB") return 3;
    if (ad == "DeviceCMYK") return 4;
    if (ad == "DeviceN" && d.dizi.size() >= 2) {
      auto adlar = nesneyi_cozumle(d.dizi[1], bulucu);
      // One component per colorant name: `[/DeviceN [/Cyan /Spot] ...]` gives 2. The name array
      // may itself be a reference.
      if (adlar && adlar->dizi_mi() && !adlar->dizi.empty() && adlar->dizi.size() <= 32)
        return static_cast<int>(adlar->dizi.size());
      return std::nullopt;
    }
    if (ad == "ICCBased" && d.dizi.size() >= 2) {
      // An empty std::function throws when called, so it is tested before the lookup.
      if (!d.dizi[1].referans_mi() || !bulucu) return std::nullopt;
      const Nesne* profil = bulucu(d.dizi[1].ref_no);
      if (!profil || !profil->sozluk_mu()) return std::nullopt;
      const Nesne* n = profil->sozluk.bul("N");
      if (n && n->tamsayi_mi() && n->tamsayi >= 1 && n->tamsayi <= 4) return static_cast<int>(n->tamsayi);
      return std::nullopt;
    }
    return std::nullopt;
  }
  if (d.referans_mi()) {
    auto cozulmus = nesneyi_cozumle(d, bulucu);
    if (!cozulmus) return std::nullopt;
    return renk_bileseni_sayisi(&*cozulmus, bulucu, derinlik + 1);
  }
  return std::nullopt;
}

}  // namespace velmarquin::iskelet

/*
 * Writes PDF syntax piece by piece to a CiktiKanali without building the document in memory. An
 * object starts in nesneye_basla, which records the channel's position, and xref_yaz later turns
 * those records into table lines, so it has to come after the last object. Both dictionary forms
 * share the copied entries and differ in their ending; the entries come from a parsed Sozluk or
 * from the text akis_sozlugu_basi prepared. The functions named akis_nesnesi_yaz stop after the
 * closing ">>": the object header, stream data and end markers are the caller's part.
 */
#include "iskelet/yazici.hpp"

#include <array>
#include <cassert>
#include <charconv>
#include <cstring>

#include "iskelet/dene.hpp"

namespace velmarquin::iskelet {
namespace {

// "00" to "99": two digits per division.
constexpr std::array<char, 200> iki_basamak_tablosu() {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    // The pair for a value v starts at index 2 * v: 37 is stored as '3' at 74 and '7' at 75.
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}
constexpr std::array<char, 200> kIkiBasamak = iki_basamak_tablosu();

// Appends the number padded with zeros to 5 digits (it must fit).
inline void sifirli5(char* hedef, uint32_t n) {
  // Filled from the right: 40718 puts "18" at 3, leaves 407, puts "07" at 1, and the remaining 4
  // goes to 0. Above 99999 the first character would no longer be a digit.
  std::memcpy(hedef + 3, &kIkiBasamak[2 * (n % 100)], 2);
  n /= 100;
  std::memcpy(hedef + 1, &kIkiBasamak[2 * (n % 100)], 2);
  hedef[0] = static_cast<char>('0' + n / 100);
}

// The same to 10 digits, as two halves of 5 whose digits do not wait for each other.
inline void sifirli10(char* hedef, uint64_t n) {
  // 1234567 splits into 12 and 34567, giving "00012" and "34567". The upper half fits its 5 digits
  // only up to 9,999,999,999, which callers must check first.
  sifirli5(hedef, static_cast<uint32_t>(n / 100'000));
  sifirli5(hedef + 5, static_cast<uint32_t>(n % 100'000));
}

// Leaves the dictionary open, with a blank after each entry, so that one of the two endings below
// can follow directly. Added pairs are not compared with the copied ones: a key being replaced
// must also be in `cikarilacak`, or it appears twice.
IskeletSonucu<Tamam> girdileri_yaz(CiktiKanali& k, Metin sozluk_metni, const Sozluk& sozluk,
                                   std::span<const std::string> cikarilacak, std::span<const MetinCifti> eklenecek) {
  DENE(k.yaz("<<"));
  for (const auto& g : sozluk.girdiler) {
    if (yazilmayan_anahtar_mi(g.anahtar)) continue;
    bool atla = false;
    for (const auto& c : cikarilacak)
      if (c == g.anahtar) atla = true;
    if (atla) continue;
    DENE(k.yaz(g.kaynak_metni(sozluk_metni)));
    DENE(k.yaz(" "));
  }
  for (const auto& [anahtar, deger] : eklenecek) {
    DENE(k.yaz("/"));
    DENE(k.yaz(anahtar));
    DENE(k.yaz(" "));
    DENE(k.yaz(deger));
    DENE(k.yaz(" "));
  }
  return Tamam{};
}

IskeletSonucu<Tamam> uzunlukla_kapat(CiktiKanali& k, uint64_t uzunluk) {
  DENE(k.yaz("/Length "));
  DENE(k.sayi_yaz(uzunluk));
  return k.yaz(">>");
}

// /Length counts the marker bytes that stand in the stream, while the size of the real data goes
// only into the third array element.
IskeletSonucu<Tamam> yer_tutucu_sonu(CiktiKanali& k, uint64_t isaret_uzunlugu, uint32_t kaynak_no, uint32_t nesne_no,
                                     uint64_t veri_uzunlugu) {
  DENE(k.yaz("/Length "));
  DENE(k.sayi_yaz(isaret_uzunlugu));
  DENE(k.yaz(" /VQIskelet ["));
  DENE(k.sayi_yaz(kaynak_no));
  DENE(k.yaz(" "));
  DENE(k.sayi_yaz(nesne_no));
  DENE(k.yaz(" "));
  DENE(k.sayi_yaz(veri_uzunlugu));
  return k.yaz("]>>");
}

}  // namespace

bool yazilmayan_anahtar_mi(Metin a) {
  // Whole names are compared, so a font stream's /Length1 is still copied.
  return a == "Length" || a == "VQIskelet" || a == "VQKucult" || a == "VQSikistir" || a == "VQAcikMaske";
}

IskeletSonucu<Tamam> pdf_basligi_yaz(CiktiKanali& k, Metin surum) {
  DENE(k.yaz("%PDF-"));
  DENE(k.yaz(surum.empty() ? Metin("1.7") : surum));
  // A comment line (0x25 is '%') whose four bytes above 127 let other tools recognise the file as
  // binary.
  return k.yaz(Metin("\n\x25\xE2\xE3\xCF\xD3\x0A", 7));
}

IskeletSonucu<Tamam> nesne_basligi_yaz(CiktiKanali& k, uint32_t no, uint16_t kusak) {
  // At most 10 + 1 + 5 + 5 = 21 characters are used, and both ranges given to to_chars hold the
  // largest value of their type, so its error code needs no check.
  char t[40];
  char* p = std::to_chars(t, t + 12, no).ptr;
  *p++ = ' ';
  p = std::to_chars(p, p + 6, kusak).ptr;
  std::memcpy(p, " obj\n", 5);
  p += 5;
  return k.yaz(Metin(t, static_cast<size_t>(p - t)));
}

namespace {
template <class Kayitlar>
IskeletSonucu<Tamam> kaydedip_basla(CiktiKanali& k, Kayitlar& kayitlar, uint32_t no, uint16_t kusak) {
  // Tested before the record is added, so a refused object leaves neither a record nor bytes
  // behind. The limit itself is still accepted.
  if (k.konum() > azami_xref_ofseti)
    return IskeletHatasi::girdi_cikti(
        0, "çıktı 9.999.999.999 baytı aşıyor; PDF'in çapraz başvuru tablosu bu kadar büyük bir dosyayı tutamaz");
  // The position must be read before the header is written, because a table offset points at the
  // first digit of the object number.
  kayitlar.push_back({no, kusak, k.konum()});
  return nesne_basligi_yaz(k, no, kusak);
}
}  // namespace

IskeletSonucu<Tamam> nesneye_basla(CiktiKanali& k, std::vector<XrefKaydi>& kayitlar, uint32_t no, uint16_t kusak) {
  return kaydedip_basla(k, kayitlar, no, kusak);
}

IskeletSonucu<Tamam> nesneye_basla(CiktiKanali& k, XrefKayitlari& kayitlar, uint32_t no, uint16_t kusak) {
  return kaydedip_basla(k, kayitlar, no, kusak);
}


IskeletSonucu<Tamam> akis_nesnesi_yaz(CiktiKanali& k, Metin sozluk_metni, const Sozluk& sozluk, uint64_t uzunluk,
                                      std::span<const std::string> cikarilacak, std::span<const MetinCifti> eklenecek) {
  DENE(girdileri_yaz(k, sozluk_metni, sozluk, cikarilacak, eklenecek));
  return uzunlukla_kapat(k, uzunluk);
}

// Must skip and separate entries exactly as girdileri_yaz does, or the two ways of writing a
// dictionary would give different bytes.
std::string akis_sozlugu_basi(Metin sozluk_metni, const Sozluk& sozluk) {
  std::string s = "<<";
  for (const auto& g : sozluk.girdiler) {
    if (yazilmayan_anahtar_mi(g.anahtar)) continue;
    s += g.kaynak_metni(sozluk_metni);
    s += ' ';
  }
  return s;
}

IskeletSonucu<Tamam> akis_nesnesi_yaz(CiktiKanali& k, Metin sozluk_basi, uint64_t uzunluk) {
  DENE(k.yaz(sozluk_basi));
  return uzunlukla_kapat(k, uzunluk);
}

IskeletSonucu<Tamam> yer_tutucu_sozlugu_yaz(CiktiKanali& k, Metin sozluk_basi, uint64_t isaret_uzunlugu,
                                            uint32_t kaynak_no, uint32_t nesne_no, uint64_t veri_uzunlugu) {
  DENE(k.yaz(sozluk_basi));
  return yer_tutucu_sonu(k, isaret_uzunlugu, kaynak_no, nesne_no, veri_uzunlugu);
}

IskeletSonucu<Tamam> yer_tutucu_sozlugu_yaz(CiktiKanali& k, Metin sozluk_metni, const Sozluk& sozluk,
                                            uint64_t isaret_uzunlugu, uint32_t kaynak_no, uint32_t nesne_no,
                                            uint64_t veri_uzunlugu) {
  DENE(girdileri_yaz(k, sozluk_metni, sozluk, {}, {}));
  return yer_tutucu_sonu(k, isaret_uzunlugu, kaynak_no, nesne_no, veri_uzunlugu);
}


IskeletSonucu<Tamam> bos_nesne_yaz(CiktiKanali& k, std::vector<XrefKaydi>& kayitlar, uint32_t no, uint16_t kusak) {
  DENE(nesneye_basla(k, kayitlar, no, kusak));
  DENE(k.yaz("null"));
  return k.yaz(nesne_sonu);
}

IskeletSonucu<Tamam> xref_yaz(CiktiKanali& k, std::span<const XrefKaydi> kayitlar, std::span<const MetinCifti> trailer) {
  // Taken before the keyword goes out: startxref has to point at the "x" of "xref".
  const uint64_t baslangic = k.konum();
  DENE(k.yaz("xref\n0 1\n0000000000 65535 f\r\n"));
  for (size_t i = 0; i < kayitlar.size();) {
    // Finds the end of the run: numbers 1, 2, 3, 7, 8 give the subsections "1 3" and "7 2". The
    // UINT32_MAX test keeps the + 1 from wrapping to 0 and matching a record numbered 0.
    size_t j = i + 1;
    while (j < kayitlar.size() && kayitlar[j - 1].no != UINT32_MAX && kayitlar[j].no == kayitlar[j - 1].no + 1) ++j;
    DENE(k.sayi_yaz(kayitlar[i].no));
    DENE(k.yaz(" "));
    DENE(k.sayi_yaz(j - i));
    DENE(k.yaz("\n"));
    // The lines of a run are written in pieces of up to 200 (one write per piece).
    char parca[20 * 200];
    size_t dolu = 0;
    for (size_t m = i; m < j; ++m) {
      // Also compares across the border of two runs. With NDEBUG it disappears, so the order is
      // the caller's duty.
      assert(m == 0 || kayitlar[m].no > kayitlar[m - 1].no);
      if (kayitlar[m].konum > azami_xref_ofseti) {
        DENE(k.yaz(Metin(parca, dolu)));  // the lines before it, as when each went alone
        return IskeletHatasi::girdi_cikti(
            0, "çıktı 9.999.999.999 baytı aşıyor; PDF'in çapraz başvuru tablosu bu kadar büyük bir dosyayı tutamaz");
      }
      char* satir = parca + dolu;
      sifirli10(satir, kayitlar[m].konum);
      satir[10] = ' ';
      sifirli5(satir + 11, kayitlar[m].kusak);
      std::memcpy(satir + 16, " n\r\n", 4);
      dolu += 20;
      // The buffer is a multiple of 20 bytes, so it fills exactly at a line's end: 450 lines go
      // out as 200, 200 and 50.
      if (dolu == sizeof(parca)) {
        DENE(k.yaz(Metin(parca, dolu)));
        dolu = 0;
      }
    }
    DENE(k.yaz(Metin(parca, dolu)));
    i = j;
  }
  DENE(k.yaz("trailer\n<< /Size "));
  // Widened before adding, so that 4294967295 gives 4294967296 and not 0. Without records the size
  // is 1, for object 0 alone.
  DENE(k.sayi_yaz(kayitlar.empty() ? 1 : uint64_t{kayitlar.back().no} + 1));
  for (const auto& [anahtar, deger] : trailer) {
    if (anahtar == "Encrypt") continue;
    DENE(k.yaz(" /"));
    DENE(k.yaz(anahtar));
    DENE(k.yaz(" "));
    DENE(k.yaz(deger));
  }
  DENE(k.yaz(" >>\nstartxref\n"));
  DENE(k.sayi_yaz(baslangic));
  return k.yaz("\n%%EOF\n");
}

}  // namespace velmarquin::iskelet

#pragma once
// The byte pieces every PDF of the host is assembled from. Nothing here serialises a value tree:
// objects and dictionary entries are copied as their exact source text, stream data byte for
// byte, and the classic cross-reference table is built from the offsets recorded while writing.
//
//   header            "%PDF-<version>\n" and the 6 bytes 25 E2 E3 CF D3 0A
//   object header     "<n> <g> obj\n"
//   ordinary object   header, value text, "\nendobj\n"
//   null object       header, "null", "\nendobj\n"
//   stream object     header, dictionary, "\nstream\n", data, "\nendstream", "\nendobj\n"
//   table, trailer    xref_yaz

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "iskelet/buyuk_sayfa.hpp"
#include "iskelet/cikislar.hpp"
#include "iskelet/deger.hpp"
#include "iskelet/hata.hpp"

namespace velmarquin::iskelet {

// One line of the cross-reference table, recorded before its object is written.
struct XrefKaydi {
  uint32_t no = 0;
  uint16_t kusak = 0;
  uint64_t konum = 0;
};

// The records of a large output, reserved once for all its objects and filled in order: whole
// huge pages (see buyuk_sayfa.hpp).
using XrefKayitlari = std::vector<XrefKaydi, BuyukBlokAyirici<XrefKaydi>>;

// A table line holds the offset in exactly 10 digits. A file whose objects begin beyond this
// cannot be described by a classic table: writing it fails instead of producing a broken file.
inline constexpr uint64_t azami_xref_ofseti = 9'999'999'999;

// (key without the slash, value as exact PDF text)
using MetinCifti = std::pair<std::string, std::string>;

inline constexpr Metin akis_acilisi = "\nstream\n";
inline constexpr Metin akis_kapanisi = "\nendstream";
inline constexpr Metin nesne_sonu = "\nendobj\n";

// True for /Length and the four private keys of skeleton PDFs (VQIskelet, VQKucult, VQSikistir,
// VQAcikMaske): the entries no written stream dictionary copies.
bool yazilmayan_anahtar_mi(Metin anahtar);

IskeletSonucu<Tamam> pdf_basligi_yaz(CiktiKanali& k, Metin surum);
IskeletSonucu<Tamam> nesne_basligi_yaz(CiktiKanali& k, uint32_t no, uint16_t kusak);
// Records (no, kusak, the channel's position) and writes the object header. Fails, before
// writing anything, when the position does not fit the table's 10 digits.
IskeletSonucu<Tamam> nesneye_basla(CiktiKanali& k, std::vector<XrefKaydi>& kayitlar, uint32_t no, uint16_t kusak);
IskeletSonucu<Tamam> nesneye_basla(CiktiKanali& k, XrefKayitlari& kayitlar, uint32_t no, uint16_t kusak);

// The stream dictionary: "<<", each entry's source text and one blank except /Length, the
// private keys and `cikarilacak`, then "/<key> <value> " per pair of `eklenecek`, then
// "/Length <uzunluk>>>". `sozluk`'s ranges index `sozluk_metni`.
IskeletSonucu<Tamam> akis_nesnesi_yaz(CiktiKanali& k, Metin sozluk_metni, const Sozluk& sozluk, uint64_t uzunluk,
                                      std::span<const std::string> cikarilacak = {},
                                      std::span<const MetinCifti> eklenecek = {});

// The placeholder dictionary: the entries as above, then
// "/Length <isaret_uzunlugu> /VQIskelet [<kaynak_no> <nesne_no> <veri_uzunlugu>]>>".
IskeletSonucu<Tamam> yer_tutucu_sozlugu_yaz(CiktiKanali& k, Metin sozluk_metni, const Sozluk& sozluk,
                                            uint64_t isaret_uzunlugu, uint32_t kaynak_no, uint32_t nesne_no,
                                            uint64_t veri_uzunlugu);

// What both dictionaries above hold before their /Length when nothing is removed or added: "<<"
// and each entry's source text and one blank, except /Length and the private keys. A writer that
// keeps this text instead of the parsed dictionary writes the same bytes with the two below.
std::string akis_sozlugu_basi(Metin sozluk_metni, const Sozluk& sozluk);
IskeletSonucu<Tamam> akis_nesnesi_yaz(CiktiKanali& k, Metin sozluk_basi, uint64_t uzunluk);
IskeletSonucu<Tamam> yer_tutucu_sozlugu_yaz(CiktiKanali& k, Metin sozluk_basi, uint64_t isaret_uzunlugu,
                                            uint32_t kaynak_no, uint32_t nesne_no, uint64_t veri_uzunlugu);

// "<n> <g> obj\nnull\nendobj\n" after recording the line.
IskeletSonucu<Tamam> bos_nesne_yaz(CiktiKanali& k, std::vector<XrefKaydi>& kayitlar, uint32_t no, uint16_t kusak);

// The table and the trailer: "xref\n0 1\n0000000000 65535 f\r\n", one subsection per run of
// consecutive numbers with 20-byte lines, "trailer\n<< /Size <last + 1>", " /<key> <value>" per
// trailer entry except Encrypt, " >>\nstartxref\n<offset>\n%%EOF\n". The records must ascend
// without repeats.
IskeletSonucu<Tamam> xref_yaz(CiktiKanali& k, std::span<const XrefKaydi> kayitlar, std::span<const MetinCifti> trailer);

}  // namespace velmarquin::iskelet

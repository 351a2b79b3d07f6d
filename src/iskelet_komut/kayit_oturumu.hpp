#pragma once
// Skeleton export sessions: the page uploads a skeleton-based output in pieces into an upload
// file "<id>.cikti" of the session folder "iskeletli", then one command ends the session by
// filling it from the store into its destination (iskeletli_kayit.hpp) or by cancelling it.
//
// Session ids are 128 random bits in lower-case hexadecimal, so one page cannot guess another's
// session, and the start-up clean-up recognises the files by their hexadecimal stems.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cekirdek/durum.hpp"
#include "cekirdek/sonuc.hpp"
#include "iskelet_komut/oturumlar.hpp"
#include "kaynak_depo/kaynak_depo.hpp"

namespace velmarquin {

class Uygulama;

inline constexpr std::string_view OTURUM_KLASORU_ADI = "iskeletli";
inline constexpr std::size_t OTURUM_EN_COK_KAYNAK = 64;
inline constexpr std::uint64_t OTURUM_EN_BUYUK_PARCA = 268'435'456;  // 256 MiB, inclusive

inline constexpr std::string_view GECERSIZ_KAYIT_TURU = "Geçersiz kayıt türü.";
inline constexpr std::string_view GECERSIZ_KAYNAK_LISTESI = "Geçersiz kaynak listesi.";
inline constexpr std::string_view OTURUM_BULUNAMADI = "Kayıt oturumu bulunamadı; yeniden dışa aktar.";
inline constexpr std::string_view YAZILACAK_VERI_YOK = "Yazılacak veri alınamadı.";
inline constexpr std::string_view GECERSIZ_YAZIM_KONUMU = "Geçersiz yazım konumu.";
inline constexpr std::string_view PARCA_COK_BUYUK = "Parça çok büyük.";
inline constexpr std::string_view SIRA_BOZULDU = "PDF hazırlanırken sıra bozuldu; yeniden dışa aktar.";
inline constexpr std::string_view ISLEM_YARIDA_KALDI = "İşlem yarıda kaldı.";

// Runs a job on the blocking pool and waits for it; nothing when the job ended abnormally.
using EngelleyenIs = std::function<std::optional<Sonuc<std::uint64_t>>(std::function<Sonuc<std::uint64_t>()>)>;

// The session folder in the program's local data folder, created with its missing parents:
// "Uygulama klasörü bulunamadı: …" or "Program klasörü oluşturulamadı: …".
Sonuc<std::filesystem::path> oturum_klasoru(const DepoOrtami& ortam);

// 32 lower-case hexadecimal digits from the system's random source.
std::string yeni_oturum_kimligi();

// A new session over 1 to 64 stored sources with an empty upload file of its own.
Sonuc<KayitOturumu> oturum_ac(const std::filesystem::path& klasor, std::vector<std::filesystem::path> kaynaklar,
                              bool depo_amacli, const DepoOrtami& ortam);

// Puts a session into the map ("Kayıt durumu okunamadı." when the lock is unusable).
Sonuc<Bos> oturumu_ekle(Korunan<Oturumlar>& oturumlar, KayitOturumu oturum);

// Takes a session out of the map for good, after any piece in progress for it has been written:
// "Kayıt durumu okunamadı." or "Kayıt oturumu bulunamadı; yeniden dışa aktar.".
Sonuc<KayitOturumu> oturumu_al(Korunan<Oturumlar>& oturumlar, std::string_view id);

// Appends one piece at `konum`, which must equal the bytes received so far; answers the new
// total. The bytes are written by `calistir` (the blocking pool) while only this session waits.
// A failed write leaves the upload file and the count as they were.
Sonuc<std::uint64_t> parca_ekle(Korunan<Oturumlar>& oturumlar, std::string_view id, std::uint64_t konum,
                                std::span<const std::uint8_t> parca, const DepoOrtami& ortam,
                                const EngelleyenIs& calistir);

// Deletes a session's upload file: a missing file is no failure; else "Geçici dosya silinemedi: …".
Sonuc<Bos> yukleme_dosyasini_sil(const KayitOturumu& oturum, const DepoOrtami& ortam);

// ---- the commands --------------------------------------------------------------------------

Sonuc<std::string> iskeletli_basla(Uygulama& uygulama, const std::vector<std::string>& kaynaklar,
                                   std::string_view amac);
Sonuc<std::uint64_t> iskeletli_parca(Uygulama& uygulama, const std::vector<std::uint8_t>* govde,
                                     const std::optional<std::string>& oturum,
                                     const std::optional<std::string>& konum);
// Always ends with null towards the page unless deleting the upload file failed.
Sonuc<Bos> iskeletli_iptal(Uygulama& uygulama, std::string_view oturum);

// A decimal unsigned 64-bit number, nothing else (no sign, no blanks).
std::optional<std::uint64_t> ondalik_u64(std::string_view metin);

}  // namespace velmarquin

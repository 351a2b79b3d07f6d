#pragma once
// Crash records of the web engine: each failure of one of its processes is appended to
// "cokmeler.json" in the program's local data folder (the newest 20 are kept), then the host
// recovers (reload after a render-process failure, restart after a browser-process failure). The
// page fetches and clears the records once per start with `cokme_kayitlari`.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cekirdek/sistem_bellegi.hpp"

namespace velmarquin {

inline constexpr std::string_view COKME_DOSYASI = "cokmeler.json";
inline constexpr std::size_t EN_COK_COKME_KAYDI = 20;

struct CokmeKaydi {
  std::int64_t zaman = 0;       // ms since 1970-01-01 UTC; 0 before that
  std::string tur;              // "ana", "sayfa", "yanit-yok", "cerceve", "gpu", "diger"
  std::string sebep;            // "beklenmedik", "yanit-yok", "sonlandirildi", "cokme", "acilamadi", "bellek", "bilinmiyor"
  std::int32_t cikisKodu = 0;   // 0 when the engine reports none
  std::optional<SistemBellegi> bellek;
  std::string neYapildi;        // "yeniden-yuklendi", "yeniden-baslatildi", "kaydedildi"
  bool operator==(const CokmeKaydi&) const = default;
};

// The engine's failure kind and reason (numbered as the process-failure event numbers them:
// kind 0 browser, 1 render, 2 render unresponsive, 3 frame, 6 GPU; reason 0 unexpected,
// 1 unresponsive, 2 terminated, 3 crashed, 4 launch failed, 5 out of memory) as record texts.
std::string_view cokme_turu(std::int64_t tur);
std::string_view cokme_sebebi(std::int64_t sebep);
// What the host does for a `tur`: "yeniden-yuklendi" (sayfa), "yeniden-baslatildi" (ana), else "kaydedildi".
std::string_view cokme_eylemi(std::string_view tur);

// The file's text: compact JSON, keys in field order.
std::string cokme_kayitlari_json(const std::vector<CokmeKaydi>& kayitlar);
// The strict reader: nothing when the text is not a valid record list.
std::optional<std::vector<CokmeKaydi>> cokme_kayitlarini_coz(std::string_view metin);

// Appends one record, keeping the newest 20; written to a temp file and renamed. Reports nothing.
void cokme_kaydi_ekle(const std::filesystem::path& klasor, const CokmeKaydi& kayit);
// Reads the records; a missing, unreadable or invalid file reads as none.
std::vector<CokmeKaydi> cokme_kayitlarini_oku(const std::filesystem::path& klasor);
// Reads the records, then deletes the file (failures ignored).
std::vector<CokmeKaydi> cokme_kayitlarini_al(const std::filesystem::path& klasor);

// Now, in ms since 1970 (0 before that).
std::int64_t simdi_ms();

// WebKitGTK reports only its web (render) processes: kind 1, with the termination reason
// WEBKIT_WEB_PROCESS_CRASHED (0), _EXCEEDED_MEMORY_LIMIT (1) or _TERMINATED_BY_API (2) given here
// as the reason of the table above; an unresponsive web process is kind 2, reason 1.
inline constexpr std::int64_t COKME_SAYFA = 1;
inline constexpr std::int64_t COKME_YANIT_YOK = 2;
std::int64_t webkit_sonlanma_sebebi(int webkit_sebebi);

// What to do after a failure was recorded.
enum class CokmeEylemi { Yok, YenidenYukle, YenidenBaslat };

// Bounds automatic recovery: at most `en_cok` reloads (or restarts) within `pencere`; beyond that
// the failure is only recorded, so a page that dies on every load cannot spin forever.
class KurtarmaSiniri {
 public:
  KurtarmaSiniri(std::size_t en_cok = 3, std::chrono::milliseconds pencere = std::chrono::minutes(5))
      : en_cok_(en_cok), pencere_(pencere) {}
  bool izin_ver(std::chrono::steady_clock::time_point simdi);

 private:
  std::size_t en_cok_;
  std::chrono::milliseconds pencere_;
  std::deque<std::chrono::steady_clock::time_point> son_;
};

// Handles one failure: builds the record (memory figures as given), decides the recovery within
// the bound, appends the record when the folder is known, and tells what to do.
struct IslenenCokme {
  CokmeKaydi kayit;
  CokmeEylemi eylem = CokmeEylemi::Yok;
};
IslenenCokme cokmeyi_isle(const std::optional<std::filesystem::path>& klasor, std::int64_t tur, std::int64_t sebep,
                          std::int32_t cikis_kodu, std::optional<SistemBellegi> bellek, KurtarmaSiniri& sinir,
                          std::chrono::steady_clock::time_point simdi = std::chrono::steady_clock::now());

}  // namespace velmarquin

#pragma once
// The system's file failures in the user's words. An errno value becomes a Turkish cause and, where
// one step fits, the next step; the system's own text and number stay only as a detail at the end,
// for whoever reads a report. Every sentence of the host that carries a system failure is built
// from here (the store's `disk_hatasi_metni` family included), so the same failure reads the same
// wherever it happens.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velmarquin {

// Whose folder a write went to: a place the user chose (the save dialog, the export folder, a hot
// folder) or one of the program's own (its data folders). A missing or locked folder calls for a
// different next step in each.
enum class HataYeri { Kullanici, Program };

// The cause of one errno value in Turkish, lower case so that it can follow a prefix, and the next
// step as a whole sentence (empty where no one step fits). Both empty for a value the table does
// not know.
struct SistemHatasiSozu {
  std::string_view neden;
  std::string_view oneri;
};
SistemHatasiSozu sistem_hatasi_sozu(int hata_no);

// The detail: the system's own text and the number, as "No space left on device, hata 28".
std::string sistem_hatasi_ayrintisi(int hata_no);

// The description inside a "disk hatası (…)" sentence: the cause and the detail, as "disk okunurken
// ya da yazılırken donanım hatası oldu; ayrıntı: Input/output error, hata 5". An unknown value
// reads "beklenmeyen sistem hatası; ayrıntı: …".
std::string sistem_hatasi_aciklamasi(int hata_no);

// A missing folder, a folder without write permission, a folder on a read-only disk (and, for the
// program's own folder, a file standing in its place): the cause naming `klasor` and the next step
// for that kind of place, as whole sentences after a prefix ("klasör bulunamadı: /a/b. Silinmiş,
// …"). Nothing for any other value or an empty `klasor`.
std::optional<std::string> klasor_hatasi_metni(int hata_no, const std::filesystem::path& klasor, HataYeri yer);

// The rest of a sentence that begins with a step and ": " ("Dosya yazılamadı: …"): the cause (the
// folder named when it is the cause), the next step, and "(Ayrıntı: …)". A failure that is not the
// system's (another category) keeps its own text.
std::string sistem_hatasi_metni(int hata_no, const std::filesystem::path& klasor = {},
                                HataYeri yer = HataYeri::Kullanici);
std::string sistem_hatasi_metni(const std::error_code& kod, const std::filesystem::path& klasor = {},
                                HataYeri yer = HataYeri::Kullanici);

}  // namespace velmarquin

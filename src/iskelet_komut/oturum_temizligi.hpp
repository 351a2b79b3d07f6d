#pragma once
// Start-up clean-up of abandoned skeleton export sessions.

#include <chrono>
#include <filesystem>

namespace velmarquin {

class Uygulama;

inline constexpr std::chrono::seconds ESKI_OTURUM_OMRU{86'400};

// In the session folder "iskeletli" of the local application-data folder (created when missing),
// removes upload files "<1-64 hex digits>.cikti" and work folders "<1-64 hex digits>.isle"
// modified more than 86,400 s ago. Every error is ignored.
void eski_oturumlari_temizle(Uygulama& uygulama);

void eski_oturumlari_temizle(const std::filesystem::path& oturum_klasoru, std::filesystem::file_time_type simdi);

}  // namespace velmarquin

#pragma once
// Native dialogs of the loopback test host: every dialog takes the next scripted answer. A test
// queues answers (POST /sinama/diyalog) and reads back what the program asked (GET
// /sinama/diyaloglar). Like the desktop's choosers, a dialog is answered on the main thread while
// the calling task waits.

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/platform.hpp"

namespace velmarquin::platform::sinama {

class SenaryoDiyaloglari final : public Diyaloglar {
 public:
  explicit SenaryoDiyaloglari(AnaDongu& ana_dongu) : ana_dongu_(ana_dongu) {}

  std::vector<std::pair<std::string, bool>> pencereler() override { return {{"main", true}}; }
  std::optional<std::filesystem::path> goster(const DiyalogIstegi& istek) override;

  // Queues answers: {"yanitlar":[{"tur":"kaydet"|"ac"|"klasor" (optional),"yol":"/a/b" or null}]}.
  // Fails with an English line for a malformed script.
  Sonuc<Bos> yanitlari_ekle(const nlohmann::json& betik);
  // Every dialog shown so far, oldest first, with the answer it got.
  nlohmann::json gosterilenler();

 private:
  struct Yanit {
    std::optional<std::string> tur;
    std::optional<std::filesystem::path> yol;
  };
  std::optional<std::filesystem::path> sonraki(const DiyalogIstegi& istek);

  AnaDongu& ana_dongu_;
  std::mutex m_;
  std::deque<Yanit> yanitlar_;
  nlohmann::json gosterilenler_ = nlohmann::json::array();
};

// The kind of a dialog as scripts name it: "kaydet", "ac", "klasor".
const char* diyalog_turu(DiyalogIstegi::Tur tur);

}  // namespace velmarquin::platform::sinama

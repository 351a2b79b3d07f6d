#pragma once
// What the host core needs of the operating system and the window, as small interfaces.
// src/platform/gtk implements them for the desktop program, src/platform/sinama for the
// loopback test host. Nothing outside src/platform includes GTK, WebKit or libsoup.
//
// These are a first cut: extend them additively as the commands that use them are built.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cekirdek/sonuc.hpp"

namespace velmarquin::platform {

// One folder of installed fonts: the tag that font ids begin with, and its path (not checked
// for existence).
struct YaziKoku {
  char etiket;
  std::filesystem::path yol;
};

// The system's per-user data folders, without the program's identifier appended:
// roaming = $XDG_CONFIG_HOME (else ~/.config), local = $XDG_DATA_HOME (else ~/.local/share).
class Klasorler {
 public:
  virtual ~Klasorler() = default;
  virtual Sonuc<std::filesystem::path> dolasan_veri() = 0;
  virtual Sonuc<std::filesystem::path> yerel_veri() = 0;
  // The folders the system keeps installed fonts in, each with its one-character tag, in search
  // order; asked afresh on every font scan and every font read. None when there are none.
  virtual std::vector<YaziKoku> yazi_tipi_kokleri() { return {}; }
};

// The main thread's event loop (a GLib main loop in both builds).
class AnaDongu {
 public:
  virtual ~AnaDongu() = default;
  // Runs `is` on the main thread, soon. Safe to call from any thread.
  virtual void gonder(std::function<void()> is) = 0;
};

// Native file dialogs, always owned by a window of the program (or none when there is none).
struct DiyalogIstegi {
  enum class Tur { Kaydet, Ac, KlasorSec };
  struct Filtre {
    std::string ad;
    std::vector<std::string> uzantilar;  // without the dot
  };
  Tur tur = Tur::Kaydet;
  std::string baslik;
  std::vector<Filtre> filtreler;
  std::optional<std::filesystem::path> baslangic_klasoru;
  std::string onerilen_ad;
  std::optional<std::string> sahip_pencere;  // the label of the owner window
};

class Diyaloglar {
 public:
  virtual ~Diyaloglar() = default;
  // Labels of the program's windows in list order, each with whether it has the keyboard focus.
  virtual std::vector<std::pair<std::string, bool>> pencereler() = 0;
  // Shows the dialog and blocks the calling (task) thread until the user answers; never called on
  // the main thread. Nothing when the user cancels.
  virtual std::optional<std::filesystem::path> goster(const DiyalogIstegi& istek) = 0;
};

// System figures and actions.
class Sistem {
 public:
  virtual ~Sistem() = default;
  virtual std::optional<std::string> meminfo_metni() = 0;            // /proc/meminfo
  virtual std::optional<std::uint64_t> cgroup_bellek_siniri() = 0;   // when the process is limited
  virtual std::optional<std::uint64_t> cgroup_bellek_kullanimi() { return std::nullopt; }  // bytes in use under that limit
  virtual std::optional<std::uint64_t> bos_alan(const std::filesystem::path& yol) = 0;
  virtual void yeniden_baslat() = 0;  // start a new process of the program and end this one
};

struct Platform {
  Klasorler& klasorler;
  AnaDongu& ana_dongu;
  Diyaloglar& diyaloglar;
  Sistem& sistem;
};

}  // namespace velmarquin::platform

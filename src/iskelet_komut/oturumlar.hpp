#pragma once
// The skeleton export sessions of this process: session id → KayitOturumu, behind one lock,
// hashed with a seed drawn at random per process.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmarquin {

// One skeleton export session (see kayit_oturumu.hpp for what the commands do with it).
struct KayitOturumu {
  std::string id;
  std::filesystem::path yukleme_yolu;             // "<id>.cikti" in the session folder
  std::vector<std::filesystem::path> kaynaklar;   // stored source PDFs, in the page's order
  std::uint64_t yazilan = 0;
  bool depo_amacli = false;                       // purpose "depo" (else "disa")
  // Orders the work on this one session. A piece is appended outside the map's lock while this is
  // held, so a second piece of the same session waits for the first, and taking the session waits
  // for a piece in progress; other sessions and commands go on meanwhile.
  std::shared_ptr<std::mutex> sira = std::make_shared<std::mutex>();
};

// A seeded string hash: the seed changes the whole hash, not just its final mix.
struct TohumluMetinOzeti {
  std::uint64_t tohum = 0;
  std::size_t operator()(std::string_view s) const;
};

struct Oturumlar {
  static constexpr std::string_view tur_yolu = "velmarquin::Oturumlar";
  using Harita = std::unordered_map<std::string, KayitOturumu, TohumluMetinOzeti>;
  Harita harita;

  // An empty map with a fresh random seed.
  static Oturumlar yeni();
};

}  // namespace velmarquin

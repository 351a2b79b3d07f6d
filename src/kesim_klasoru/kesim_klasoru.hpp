#pragma once
// The hot folders of cutting machines: which folder on this computer each cutting-machine
// profile's own software watches (the map file "kesim-klasorleri.json" in the application
// folder), and sending a cut file by creating it as a new file in that folder.
//
// The map file is replaced whole through a temp file, so a crash never leaves it half written,
// and every read-change-write of it holds one lock of the process, so that choosing a folder (a
// task) and forgetting one (the main thread) never lose each other's change. A cut file appears
// in the watched folder only complete: it is written under a hidden temp name, flushed, then
// renamed onto the first free name without replacing anything.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cekirdek/sonuc.hpp"
#include "iskelet_komut/kaydetme.hpp"

namespace velmarquin {

class Uygulama;
class KomutTablosu;

// Profile id -> folder path, keys in ascending byte order.
using KesimKlasorleri = std::map<std::string, std::string>;

inline constexpr std::string_view KESIM_KLASORLERI_DOSYASI = "kesim-klasorleri.json";
// A larger map file is corrupt and reads as empty.
inline constexpr std::size_t KESIM_KLASORLERI_EN_BUYUK = 1024 * 1024;
// Candidate names of one cut file: name, name-2 … name-999.
inline constexpr unsigned KESIM_ADAYI_EN_COK = 999;

// 1 to 40 bytes, the first a-z, the others a-z, 0-9 and "-".
bool kesim_profili_gecerli_mi(std::string_view profil);

// The map in a file's text: a JSON object of text values followed by nothing but blanks, tabs,
// carriage returns and line feeds; anything else is the empty map. A value that is not an
// absolute path names no folder and is left out.
KesimKlasorleri kesim_klasorleri_ayristir(std::string_view metin);

// The file's text: two-space indentation, "{}" for the empty map, no final line break.
std::string kesim_klasorleri_metni(const KesimKlasorleri& harita);

// Reads the map file; every failure (no folder, no file, unreadable, over 1 MiB, not a map)
// gives the empty map.
KesimKlasorleri kesim_klasorlerini_oku(Uygulama& uygulama);

// Replaces the map file whole. Errors: the application folder's sentences, or "Klasör kaydı
// yazılamadı: " and the system's words.
Sonuc<Bos> kesim_klasorlerini_yaz(Uygulama& uygulama, const KesimKlasorleri& harita);

// Sets (replaces) a profile's folder under the map's lock.
Sonuc<Bos> kesim_klasorunu_kaydet(Uygulama& uygulama, const std::string& profil, const std::string& klasor);

// Removes a profile's folder under the map's lock; nothing is written when it had none.
Sonuc<Bos> kesim_klasorunu_unut(Uygulama& uygulama, const std::string& profil);

// The command `kesim_klasoru_sec`: the folder picker, then the chosen folder stored for the
// profile (a chosen link as the folder it names, since sending never follows a link). The stored
// path text, or nothing when the user cancelled.
Sonuc<std::optional<std::string>> kesim_klasoru_sec(Uygulama& uygulama, std::string_view profil);

// The command `kesime_gonder`: `govde` is the raw body (nullptr when the call carried JSON);
// headers as the channel gives them (absent when missing or not visible ASCII).
Sonuc<AdliKayitSonucu> kesime_gonder(Uygulama& uygulama, const std::vector<std::uint8_t>* govde,
                                     const std::optional<std::string>& profil, const std::optional<std::string>& ad,
                                     const std::optional<std::string>& ek, const std::optional<std::string>& uzanti);

// Creates the cut file in `klasor` under the first free one of the candidate names of
// guvenli_dosya_adi(ad + "_" + ek + "." + uzanti); the name written. `ad`, `ek` and `uzanti`
// are already checked. `klasor` is opened without following a link in its place.
Sonuc<std::string> kesim_dosyasini_yaz(const std::filesystem::path& klasor, std::string_view ad, std::string_view ek,
                                       std::string_view uzanti, std::span<const std::uint8_t> govde);

// "Kesim klasörü bulunamadı: <klasor>. Ayarlar → Kesim makineleri'nden klasörü yeniden seç.", and
// the sentence for a link found where the folder was (the files are not sent through it).
std::string kesim_klasoru_yok_metni(const std::filesystem::path& klasor);
std::string kesim_klasoru_baglanti_metni(const std::filesystem::path& klasor);

// The n-th candidate name (n from 1): the safe name itself, then its stem + "-n." + uzanti.
std::string kesim_dosyasi_adayi(const std::string& guvenli_ad, std::string_view uzanti, unsigned n);

// Registers the four commands.
void kesim_klasoru_komutlarini_kaydet(KomutTablosu& tablo);

}  // namespace velmarquin

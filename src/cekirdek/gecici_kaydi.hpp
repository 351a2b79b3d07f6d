#pragma once
// The temp files a running program has in flight, recorded where the next start can find them.
//
// Every temp file the host makes (the hidden ".vq-*.gecici" beside a save target, a partial upload
// in the store, an export session's upload file and work folder) is written down in this
// process's record before it is created and struck off once it is renamed into place or deleted.
// The record is one small file per process in the folder "gecici-kayitlari" of the program's
// local data folder, held under an exclusive lock (flock) for as long as the process lives; the
// kernel drops the lock when the process ends, however it ends. At start-up every record that
// nobody holds belongs to a process that is gone (killed, crashed, powered off): the temp files
// it lists are removed and the record with them. Records of a live window stay locked, so its
// files are never touched; what no record names keeps falling under the one-day rule.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace velmarquin {

inline constexpr std::string_view GECICI_KAYIT_KLASORU_ADI = "gecici-kayitlari";

class GeciciKaydi {
 public:
  enum class Tur : char { Dosya = 'd', Klasor = 'k' };

  GeciciKaydi() = default;
  ~GeciciKaydi();
  GeciciKaydi(const GeciciKaydi&) = delete;
  GeciciKaydi& operator=(const GeciciKaydi&) = delete;

  // Opens this process's record in `klasor` (created with its parents) and keeps it locked.
  // False when that fails; the program then works as before, with only the one-day rule.
  bool baslat(const std::filesystem::path& klasor);
  bool basladi_mi() const;

  // Adds a temp path before it is created / strikes it off once it is gone or renamed. Without a
  // started record both do nothing. A failure to update the record is not reported: the save
  // itself does not depend on it.
  void ekle(const std::filesystem::path& yol, Tur tur = Tur::Dosya);
  void cikar(const std::filesystem::path& yol);

 private:
  void yaz_kilitli();

  mutable std::mutex m_;
  int fd_ = -1;
  std::filesystem::path yol_;
  std::map<std::string, int> girdiler_;  // encoded entry ("<tur><absolute path>") -> times added
};

// The record of this process (started by the start-up step of the program).
GeciciKaydi& surec_gecici_kaydi();

// Records a temp path for the life of the guard: added when made, struck off when it ends.
class KayitliGecici {
 public:
  explicit KayitliGecici(std::filesystem::path yol, GeciciKaydi::Tur tur = GeciciKaydi::Tur::Dosya,
                         GeciciKaydi& kayit = surec_gecici_kaydi());
  ~KayitliGecici();
  KayitliGecici(const KayitliGecici&) = delete;
  KayitliGecici& operator=(const KayitliGecici&) = delete;
  const std::filesystem::path& yol() const { return yol_; }

 private:
  GeciciKaydi& kayit_;
  std::filesystem::path yol_;
};

// Whether a file or folder name is one of the program's temp names, the only kind the start-up
// clean-up deletes from a record: ".vq-<hex>.gecici", "kaynak-<…>.yaziliyor", "<hex>.cikti",
// "<hex>.isle".
bool gecici_adi_mi(std::string_view ad);

// Start-up: removes what the records of ended processes in `klasor` list, then those records,
// and records left half-created over a minute ago. Never fails; whatever cannot be read, locked or deleted stays.
void biten_sureclerin_geciclerini_temizle(const std::filesystem::path& klasor);

}  // namespace velmarquin

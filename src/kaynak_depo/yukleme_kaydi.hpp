#pragma once
// Which bytes of each page upload have been written. The page sends the pieces of one upload
// several at a time, and the host writes each at its own position as it comes, so the partial
// file's length no longer tells whether every piece arrived: a piece that never came leaves a hole
// that reads as zeros. The record keeps, per upload, the ranges written so far (merged as they
// meet); a piece over bytes already written is refused, and the finish stores only an upload whose
// ranges are one run from 0 to its size.
//
// The record is the process's memory only: an upload begun before the program started again has
// none, and its later pieces are refused (the page adds the file anew). It is bounded: at most
// `EN_COK_YUKLEME` uploads (the one unused longest is forgotten first; its next piece is refused)
// and at most `EN_COK_ARALIK` separate ranges per upload.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmarquin {

class YuklemeKaydi {
 public:
  static constexpr std::size_t EN_COK_YUKLEME = 1024;
  static constexpr std::size_t EN_COK_ARALIK = 4096;

  enum class Ekleme { Tamam, KayitYok, Cakisiyor, CokParcali };

  // What the finish needs: the bytes written, and whether they are one run from 0.
  struct Durum {
    std::uint64_t yazilan = 0;
    bool bastan_bitisik = true;  // no range, or one range that starts at 0
  };

  // A first piece: the upload starts over with nothing written.
  void baslat(std::string_view anahtar);
  // Whether [konum, konum + uzunluk) may be written: the upload has a record and none of those
  // bytes were written before. Nothing is recorded yet.
  Ekleme yazilabilir_mi(std::string_view anahtar, std::uint64_t konum, std::uint64_t uzunluk) const;
  // Records bytes that were written (after `yazilabilir_mi` said Tamam under the same lock).
  void ekle(std::string_view anahtar, std::uint64_t konum, std::uint64_t uzunluk);
  std::optional<Durum> durum(std::string_view anahtar) const;
  void unut(std::string_view anahtar);

  // The process's record, shared by every store folder (keys are partial files' paths).
  static YuklemeKaydi& surec();

  struct Ic;
  YuklemeKaydi();
  ~YuklemeKaydi();
  YuklemeKaydi(const YuklemeKaydi&) = delete;
  YuklemeKaydi& operator=(const YuklemeKaydi&) = delete;

 private:
  Ic* ic_;
};

}  // namespace velmarquin

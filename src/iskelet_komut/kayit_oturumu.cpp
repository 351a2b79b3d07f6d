/*
 * Carries an upload session from its empty file to its removal. iskeletli_basla creates the file
 * and stores the session in the map, iskeletli_parca appends pieces, and oturumu_al hands the
 * session to whoever ends it. Two locks are involved: the map's, held briefly for lookups and
 * updates, and the session's own `sira`, held across the disk write. The order is `sira` first,
 * then the map; taking `sira` inside a map callback could deadlock. The count `yazilan` advances
 * only after a piece has been written in full.
 */
#include "iskelet_komut/kayit_oturumu.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <random>
#include <system_error>

#include "cekirdek/gecici_kaydi.hpp"
#include "cekirdek/gorevler.hpp"
#include "cekirdek/paylasilan_durumlar.hpp"
#include "cekirdek/uygulama.hpp"
#include "kaynak_depo/komut_kayitlari.hpp"

namespace velmarquin {

namespace fs = std::filesystem;

namespace {

Hata bulunamadi() { return hata(std::string(OTURUM_BULUNAMADI)); }

std::string hazirlanamadi(const DosyaHatasi& h, const DepoOrtami& ortam, const fs::path& klasor) {
  return gecici_dosya_hatasi_metni("PDF hazırlanamadı", h, ortam.bos_alan_olc(klasor));
}

// The session's ordering lock, or nothing when the session is unknown.
Sonuc<std::shared_ptr<std::mutex>> sira_kilidi(Korunan<Oturumlar>& oturumlar, std::string_view id) {
  // The pointer is copied out under the map's lock, so the mutex stays alive for a waiter even
  // after the session has been erased. It is locked only after this call returns.
  return oturumlar.kullan(KAYIT_DURUMU_BOZUK, [&](Oturumlar& o) -> std::shared_ptr<std::mutex> {
    auto it = o.harita.find(std::string(id));
    return it == o.harita.end() ? nullptr : it->second.sira;
  });
}

// Cuts the upload file back to `boy` bytes; never through a link put in its place.
void geri_kes(const fs::path& yol, std::uint64_t boy) {
  // O_NONBLOCK keeps the open from hanging if a pipe stands at this path. Failures here are
  // ignored because the caller is already reporting an error.
  int fd = ::open(yol.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) (void)::ftruncate(fd, static_cast<off_t>(boy));
  ::close(fd);
}

// Appends at the end of the upload file, which holds exactly `onceki` bytes. On failure the file
// is cut back to them, so a later piece never lands behind half of a failed one.
Sonuc<std::uint64_t> sona_ekle(const fs::path& yol, std::uint64_t onceki, std::span<const std::uint8_t> parca,
                               const DepoOrtami& ortam) {
  DosyaSistemi& dfs = ortam.fs();
  // Never created here (the session made it) and never opened through a link.
  auto fd = dfs.ac(yol, O_WRONLY | O_APPEND | O_NOFOLLOW);
  if (!fd) return hata(hazirlanamadi(fd.hata(), ortam, yol.parent_path()));
  AcikDosya dosya(dfs, fd.deger());
  DosyaDurumu h;
  // Called for its regular-file test; the size it returns is not used.
  if (auto boy = dfs.boyut(dosya.fd()); !boy) h = boy.hata();  // not a regular file
  if (!h) h = dfs.yaz(dosya.fd(), parca);
  // Some file systems report a failed write only at close, so a close error counts as a failed
  // piece and leads to the same cut.
  if (!h) h = dosya.kapat();
  if (h) {
    (void)dosya.kapat();
    geri_kes(yol, onceki);
    return hata(hazirlanamadi(*h, ortam, yol.parent_path()));
  }
  return onceki + parca.size();
}

}  // namespace

// ---- session folder and ids ------------------------------------------------------------------

Sonuc<fs::path> oturum_klasoru(const DepoOrtami& ortam) {
  auto kok = ortam.program_klasoru();
  if (!kok) return kok.hata_degeri();
  fs::path klasor = *kok / std::string(OTURUM_KLASORU_ADI);
  if (auto h = ortam.fs().klasor_olustur(klasor)) {
    // Free space is measured at the root, since the session folder itself may not exist after this
    // failure.
    return hata(disk_hatasi_metni("Program klasörü oluşturulamadı", *h, ortam.bos_alan_olc(*kok)));
  }
  return klasor;
}

std::string yeni_oturum_kimligi() {
  unsigned char r[16];
  std::size_t alinan = 0;
  // getrandom may be interrupted or return fewer bytes than asked, so the loop continues from
  // where the last call stopped.
  while (alinan < sizeof r) {
    ssize_t n = ::getrandom(r + alinan, sizeof r - alinan, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    alinan += static_cast<std::size_t>(n);
  }
  if (alinan < sizeof r) {
    std::random_device rd;  // backed by the same kernel source; only if getrandom is missing
    // Overwrites all 16 bytes, including those getrandom may already have filled.
    for (auto& b : r) b = static_cast<unsigned char>(rd());
  }
  static constexpr char RAKAM[] = "0123456789abcdef";
  std::string id;
  id.reserve(32);
  for (unsigned char b : r) {
    // High half first: byte 0xa7 becomes "a7", so 16 bytes give 32 digits. The start-up clean-up
    // matches file stems against this alphabet.
    id.push_back(RAKAM[b >> 4]);
    id.push_back(RAKAM[b & 0xF]);
  }
  return id;
}

// ---- sessions ----------------------------------------------------------------------------------

Sonuc<KayitOturumu> oturum_ac(const fs::path& klasor, std::vector<fs::path> kaynaklar, bool depo_amacli,
                              const DepoOrtami& ortam) {
  if (kaynaklar.empty() || kaynaklar.size() > OTURUM_EN_COK_KAYNAK) return hata(std::string(GECERSIZ_KAYNAK_LISTESI));
  DosyaSistemi& dfs = ortam.fs();
  KayitOturumu o;
  o.id = yeni_oturum_kimligi();
  o.yukleme_yolu = klasor / (o.id + ".cikti");
  // A new file of its own (readable only by the user): never truncates another's upload, never
  // opens a link. Recorded first, so that a killed program's upload goes at the next start.
  surec_gecici_kaydi().ekle(o.yukleme_yolu);
  // O_EXCL makes an existing file of the same name a failure instead of sharing it between two
  // sessions.
  auto fd = dfs.ac(o.yukleme_yolu, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (!fd) {
    // This call created no file, so the record made just before is withdrawn.
    surec_gecici_kaydi().cikar(o.yukleme_yolu);
    return hata(hazirlanamadi(fd.hata(), ortam, klasor));
  }
  AcikDosya dosya(dfs, fd.deger());
  // The session keeps no open descriptor: each piece reopens the file by its path. If closing
  // fails, the file and its record are both removed, so nothing is left of the attempt.
  if (auto h = dosya.kapat()) {
    (void)dfs.sil(o.yukleme_yolu);
    surec_gecici_kaydi().cikar(o.yukleme_yolu);
    return hata(hazirlanamadi(*h, ortam, klasor));
  }
  o.kaynaklar = std::move(kaynaklar);
  o.depo_amacli = depo_amacli;
  return o;
}

Sonuc<Bos> oturumu_ekle(Korunan<Oturumlar>& oturumlar, KayitOturumu oturum) {
  return oturumlar.kullan(KAYIT_DURUMU_BOZUK, [&](Oturumlar& o) {
    // The id is copied first so that the key does not depend on the object being moved from in the
    // same call.
    std::string id = oturum.id;
    o.harita.insert_or_assign(std::move(id), std::move(oturum));
  });
}

Sonuc<KayitOturumu> oturumu_al(Korunan<Oturumlar>& oturumlar, std::string_view id) {
  auto sira = sira_kilidi(oturumlar, id);
  if (!sira) return sira.hata_degeri();
  if (!*sira) return bulunamadi();
  // Waits for a piece of this session that is being written; later pieces find it gone.
  std::lock_guard bekle(**sira);
  // Looks the session up again, because another caller may have taken it while this one waited for
  // `sira`.
  auto alinan = oturumlar.kullan(KAYIT_DURUMU_BOZUK, [&](Oturumlar& o) -> std::optional<KayitOturumu> {
    auto it = o.harita.find(std::string(id));
    if (it == o.harita.end()) return std::nullopt;
    // The moved session takes the map's `sira` pointer with it; the local copy keeps the mutex
    // alive until `bekle` has unlocked it.
    KayitOturumu s = std::move(it->second);
    o.harita.erase(it);
    return s;
  });
  if (!alinan) return alinan.hata_degeri();
  if (!*alinan) return bulunamadi();
  return std::move(**alinan);
}

Sonuc<std::uint64_t> parca_ekle(Korunan<Oturumlar>& oturumlar, std::string_view id, std::uint64_t konum,
                                std::span<const std::uint8_t> parca, const DepoOrtami& ortam,
                                const EngelleyenIs& calistir) {
  auto sira = sira_kilidi(oturumlar, id);
  if (!sira) return sira.hata_degeri();
  if (!*sira) return bulunamadi();
  std::lock_guard sirada(**sira);

  struct Durum {
    fs::path yol;
    std::uint64_t yazilan;
  };
  // Path and count are copied out so that the slow write runs without the map's lock. They stay
  // valid because changing the count or taking the session needs `sira`, which is held here.
  auto durum = oturumlar.kullan(KAYIT_DURUMU_BOZUK, [&](Oturumlar& o) -> std::optional<Durum> {
    auto it = o.harita.find(std::string(id));
    if (it == o.harita.end()) return std::nullopt;
    return Durum{it->second.yukleme_yolu, it->second.yazilan};
  });
  if (!durum) return durum.hata_degeri();
  if (!*durum) return bulunamadi();  // taken while this piece waited
  const Durum d = **durum;
  if (parca.size() > OTURUM_EN_BUYUK_PARCA) return hata(std::string(PARCA_COK_BUYUK));
  // After pieces of 1,000 and 500 bytes only position 1,500 is accepted. Sending the second piece
  // again at 1,000 is refused, so no bytes are appended twice. An empty piece at the right
  // position passes and leaves the count as it is.
  if (konum != d.yazilan) return hata(std::string(SIRA_BOZULDU));

  // The job captures locals by reference, so `calistir` must not return before the job has ended.
  auto yazildi = calistir([&] { return sona_ekle(d.yol, d.yazilan, parca, ortam); });
  // An empty outer value means the job ended abnormally, perhaps after writing part of the piece
  // and before its own cut, so the file is cut back here.
  if (!yazildi) {
    geri_kes(d.yol, d.yazilan);
    return hata(std::string(ISLEM_YARIDA_KALDI));
  }
  // An ordinary write error: sona_ekle has already cut the file back.
  if (!*yazildi) return yazildi->hata_degeri();
  const std::uint64_t yeni = **yazildi;
  auto kondu = oturumlar.kullan(KAYIT_DURUMU_BOZUK, [&](Oturumlar& o) {
    auto it = o.harita.find(std::string(id));
    if (it != o.harita.end()) it->second.yazilan = yeni;  // still there: takers wait for `sira`
  });
  if (!kondu) return kondu.hata_degeri();
  return yeni;
}

Sonuc<Bos> yukleme_dosyasini_sil(const KayitOturumu& oturum, const DepoOrtami& ortam) {
  auto h = ortam.fs().sil(oturum.yukleme_yolu);
  // On a real failure the function returns before the record is withdrawn, so the path stays
  // listed as a temporary file.
  if (h && h->tur != DosyaHatasi::Tur::Bulunamadi) {
    return hata(disk_hatasi_metni("Geçici dosya silinemedi", *h, std::nullopt));
  }
  surec_gecici_kaydi().cikar(oturum.yukleme_yolu);
  return Bos{};
}

// ---- commands ----------------------------------------------------------------------------------

std::optional<std::uint64_t> ondalik_u64(std::string_view metin) {
  if (metin.empty()) return std::nullopt;
  std::uint64_t v = 0;
  auto [son, h] = std::from_chars(metin.data(), metin.data() + metin.size(), v, 10);
  // Requires the whole text to be consumed: "12a" stops at the "a" and is refused, as is
  // 18446744073709551616, which is one past the range. Leading zeros pass, so "007" is 7.
  if (h != std::errc() || son != metin.data() + metin.size()) return std::nullopt;
  return v;
}

Sonuc<std::string> iskeletli_basla(Uygulama& uygulama, const std::vector<std::string>& kaynaklar,
                                   std::string_view amac) {
  if (amac != "disa" && amac != "depo") return hata(std::string(GECERSIZ_KAYIT_TURU));
  // Checked before the store is asked about any source; oturum_ac repeats the test for its other
  // callers.
  if (kaynaklar.empty() || kaynaklar.size() > OTURUM_EN_COK_KAYNAK) return hata(std::string(GECERSIZ_KAYNAK_LISTESI));
  DepoOrtami ortam = depo_ortami(uygulama);
  auto yollar = var_olan_kaynak_yollari(ortam, kaynaklar);
  if (!yollar) return yollar.hata_degeri();
  auto klasor = oturum_klasoru(ortam);
  if (!klasor) return klasor.hata_degeri();
  auto oturum = oturum_ac(*klasor, std::move(*yollar), amac == "depo", ortam);
  if (!oturum) return oturum.hata_degeri();
  std::string id = oturum->id;
  // When the map cannot take it, the empty upload file stays for the start-up clean-up.
  auto eklendi = oturumu_ekle(uygulama.durum<Oturumlar>(), std::move(*oturum));
  if (!eklendi) return eklendi.hata_degeri();
  return id;
}

Sonuc<std::uint64_t> iskeletli_parca(Uygulama& uygulama, const std::vector<std::uint8_t>* govde,
                                     const std::optional<std::string>& oturum,
                                     const std::optional<std::string>& konum) {
  if (!govde) return hata(std::string(YAZILACAK_VERI_YOK));
  // A missing position header and a malformed one end in the same message.
  auto k = konum ? ondalik_u64(*konum) : std::nullopt;
  if (!k) return hata(std::string(GECERSIZ_YAZIM_KONUMU));
  DepoOrtami ortam = depo_ortami(uygulama);
  auto& gorevler = uygulama.gorevler();
  EngelleyenIs calistir = [&gorevler](std::function<Sonuc<std::uint64_t>()> is) { return gorevler.engelleyen(is); };
  return parca_ekle(uygulama.durum<Oturumlar>(), oturum.value_or(""), *k, {govde->data(), govde->size()}, ortam,
                    calistir);
}

Sonuc<Bos> iskeletli_iptal(Uygulama& uygulama, std::string_view oturum) {
  auto alinan = oturumu_al(uygulama.durum<Oturumlar>(), oturum);
  // Any failure to take the session counts as cancelled, so cancelling twice, or after the session
  // has ended, succeeds.
  if (!alinan) return Bos{};
  return yukleme_dosyasini_sil(*alinan, depo_ortami(uygulama));
}

}  // namespace velmarquin

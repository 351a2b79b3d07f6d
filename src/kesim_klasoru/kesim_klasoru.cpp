/*
 * Remembers a folder for each cutting profile in a JSON map file and creates cut files in those
 * folders. The commands registered at the end read the map anew from disk on each call, so no copy
 * in memory can go stale. Changes read, alter and rewrite the map under one mutex, while plain
 * reads take no lock and rely on the file being replaced whole. Sending checks profile, folder,
 * name and content first, then writes a temp file inside the target folder and renames it onto a
 * free name, working from one open folder descriptor.
 */
#include "kesim_klasoru/kesim_klasoru.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>

#include <nlohmann/json.hpp>

#include "cekirdek/dosya_yardimcilari.hpp"
#include "cekirdek/komut_tablosu.hpp"
#include "cekirdek/sayfa_sunumu.hpp"
#include "cekirdek/sistem_hatasi.hpp"
#include "cekirdek/uygulama.hpp"
#include "iskelet_komut/kayit_kurallari.hpp"

namespace velmarquin {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view GONDERILECEK_VERI_YOK = "Gönderilecek veri alınamadı.";
constexpr std::string_view GECERSIZ_MAKINE = "Geçersiz kesim makinesi.";
constexpr std::string_view KLASOR_SECILMEMIS =
    "Bu kesim makinesi için klasör seçilmemiş. Ayarlar → Kesim makineleri'nden klasör seç.";
constexpr std::string_view GECERSIZ_IS_ADI = "Geçersiz iş adı.";
constexpr std::string_view PDF_DEGIL = "Kesim dosyası PDF değil.";
constexpr std::string_view YAZILAMADI = "Kesim dosyası yazılamadı: ";
constexpr std::string_view COK_FAZLA = "Kesim klasöründe bu adla çok fazla dosya var; klasörü boşalt.";
constexpr std::string_view YENIDEN_SEC = ". Ayarlar → Kesim makineleri'nden klasörü yeniden seç.";

// One lock for every read-change-write of the map file in this process.
std::mutex harita_kilidi;

// A zero byte is refused because the path is later passed to open as a C string, which would end
// there and name another place.
bool mutlak_yol_mu(std::string_view s) {
  return !s.empty() && s.front() == '/' && s.find('\0') == std::string_view::npos;
}

// Reads the map file as one flat object of texts, without building anything deeper.
class HaritaOkuyucu : public nlohmann::json_sax<nlohmann::json> {
 public:
  KesimKlasorleri harita;

  // Returning false from a callback stops the parse, so one value of a wrong kind empties the
  // whole map, not just its own entry.
  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool string(string_t& deger) override {
    // Depth 1 is the inside of the outer object. A bare text as the whole document arrives at
    // depth 0 and is refused.
    if (derinlik_ != 1) return false;
    if (mutlak_yol_mu(deger)) harita[anahtar_] = deger;
    else harita.erase(anahtar_);  // a later value of the same key wins, even when it names no folder
    return true;
  }
  // The depth before the increment decides: 0 is the outer object and is accepted, 1 is an object
  // nested in it and ends the parse.
  bool start_object(std::size_t) override { return derinlik_++ == 0; }
  bool key(string_t& anahtar) override {
    anahtar_ = anahtar;
    return true;
  }
  bool end_object() override {
    --derinlik_;
    return true;
  }
  bool start_array(std::size_t) override { return false; }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  int derinlik_ = 0;
  std::string anahtar_;
};

Sonuc<fs::path> harita_yolu(Uygulama& uygulama) {
  auto klasor = uygulama_klasoru(uygulama);
  if (!klasor) return klasor.hata_degeri();
  return *klasor / std::string(KESIM_KLASORLERI_DOSYASI);
}

// Every character counted as a Unicode scalar value of valid UTF-8.
bool is_adi_gecerli_mi(std::string_view ad) {
  std::size_t karakter = 0;
  for (std::size_t i = 0; i < ad.size(); ++i) {
    auto c = static_cast<unsigned char>(ad[i]);
    // Continuation bytes have the form 10xxxxxx and are not counted, so "ş" (C5 9F) is one
    // character towards the 200, not two.
    if ((c & 0xC0) != 0x80) ++karakter;
    // The name becomes part of a file name, so path separators and control characters are refused.
    // The control characters that take two bytes in UTF-8 pass this test and need the one below.
    if (c < 0x20 || c == 0x7F || c == '/' || c == ':' || c == '\\') return false;
    if (c == '.' && i + 1 < ad.size() && ad[i + 1] == '.') return false;
    // U+0080-U+009F: C2 80 … C2 9F
    if (c == 0xC2 && i + 1 < ad.size()) {
      auto d = static_cast<unsigned char>(ad[i + 1]);
      if (d >= 0x80 && d <= 0x9F) return false;
    }
  }
  return karakter >= 1 && karakter <= 200;
}

// Closes the descriptor on every way out of a function. It must not be copied, since both copies
// would close the same number, and it drops the result of close, so code that needs that result
// closes by hand.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// write may take fewer bytes than asked, so the loop goes on from where it stopped: 10 of 25 bytes
// written leaves a next call for 15. An interrupted call is repeated, and errno is handed out
// through `hata_no` before anything else can change it.
bool hepsini_yaz(int fd, std::span<const std::uint8_t> veri, int& hata_no) {
  std::size_t yazilan = 0;
  while (yazilan < veri.size()) {
    ssize_t n = ::write(fd, veri.data() + yazilan, veri.size() - yazilan);
    if (n < 0) {
      if (errno == EINTR) continue;
      hata_no = errno;
      return false;
    }
    yazilan += static_cast<std::size_t>(n);
  }
  return true;
}

// Renames without replacing anything: EEXIST when the name is taken (a dangling link included).
// Where the file system cannot rename so, a hard link and the removal of the old name do the same.
int yeni_ada_tasi(int klasor_fd, const std::string& eski, const std::string& yeni) {
  if (::renameat2(klasor_fd, eski.c_str(), klasor_fd, yeni.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int h = errno;
  // These three codes can mean that the file system or kernel does not support the flag, so the
  // link is tried instead. Any other code, EEXIST included, goes straight to the caller.
  if (h != EINVAL && h != ENOSYS && h != ENOTSUP) return h;
  // linkat also fails with EEXIST on a taken name, so this way replaces nothing either. Both names
  // exist for a moment, and the old one goes only after the new one stands.
  if (::linkat(klasor_fd, eski.c_str(), klasor_fd, yeni.c_str(), 0) != 0) return errno;
  (void)::unlinkat(klasor_fd, eski.c_str(), 0);
  return 0;
}

}  // namespace

std::string kesim_klasoru_yok_metni(const fs::path& klasor) {
  return "Kesim klasörü bulunamadı: " + klasor.native() + std::string(YENIDEN_SEC);
}

std::string kesim_klasoru_baglanti_metni(const fs::path& klasor) {
  return "Kesim klasörünün yerinde bir bağlantı (symlink) var: " + klasor.native() +
         ". Program kesim dosyalarını bağlantının gösterdiği yere göndermez" + std::string(YENIDEN_SEC);
}

bool kesim_profili_gecerli_mi(std::string_view profil) {
  if (profil.empty() || profil.size() > 40) return false;
  if (profil[0] < 'a' || profil[0] > 'z') return false;
  for (char c : profil) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

KesimKlasorleri kesim_klasorleri_ayristir(std::string_view metin) {
  HaritaOkuyucu okuyucu;
  // The last argument makes the parser strict: text after the object fails the parse. Entries
  // gathered before an error are then dropped with the rest.
  bool tamam = nlohmann::json::sax_parse(metin, &okuyucu, nlohmann::json::input_format_t::json, true);
  if (!tamam) return {};
  return std::move(okuyucu.harita);
}

std::string kesim_klasorleri_metni(const KesimKlasorleri& harita) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [profil, klasor] : harita) j[profil] = klasor;
  // With the default handler dump throws on bytes that are not UTF-8; this one writes the
  // replacement character in their place.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

KesimKlasorleri kesim_klasorlerini_oku(Uygulama& uygulama) {
  auto yol = harita_yolu(uygulama);
  if (!yol) return {};
  Fd f{::open(yol->c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) return {};
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  // One byte more than the limit is asked for, so a file that is too large shows itself by filling
  // the buffer: 1048577 bytes read is over, 1048576 is still accepted. The size from fstat is not
  // relied on, as the file could grow after it.
  std::string metin(KESIM_KLASORLERI_EN_BUYUK + 1, '\0');
  std::size_t okunan = 0;
  while (okunan < metin.size()) {
    ssize_t n = ::read(f.fd, metin.data() + okunan, metin.size() - okunan);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {};
    }
    if (n == 0) break;
    okunan += static_cast<std::size_t>(n);
  }
  if (okunan > KESIM_KLASORLERI_EN_BUYUK) return {};
  metin.resize(okunan);
  return kesim_klasorleri_ayristir(metin);
}

// Takes no lock itself. A caller that read the map in order to change it must already hold
// `harita_kilidi`, and since that mutex is not recursive, locking it here as well would block
// those callers on themselves.
Sonuc<Bos> kesim_klasorlerini_yaz(Uygulama& uygulama, const KesimKlasorleri& harita) {
  auto yol = harita_yolu(uygulama);
  if (!yol) return yol.hata_degeri();
  std::string metin = kesim_klasorleri_metni(harita);
  std::error_code h;
  dosyayi_guvenle_yaz(*yol, {reinterpret_cast<const std::uint8_t*>(metin.data()), metin.size()}, h);
  if (h) return hata("Klasör kaydı yazılamadı: " + sistem_hatasi_metni(h, yol->parent_path(), HataYeri::Program));
  return Bos{};
}

Sonuc<Bos> kesim_klasorunu_kaydet(Uygulama& uygulama, const std::string& profil, const std::string& klasor) {
  std::lock_guard kilit(harita_kilidi);
  auto harita = kesim_klasorlerini_oku(uygulama);
  harita[profil] = klasor;
  return kesim_klasorlerini_yaz(uygulama, harita);
}

Sonuc<Bos> kesim_klasorunu_unut(Uygulama& uygulama, const std::string& profil) {
  std::lock_guard kilit(harita_kilidi);
  auto harita = kesim_klasorlerini_oku(uygulama);
  if (harita.erase(profil) == 0) return Bos{};
  return kesim_klasorlerini_yaz(uygulama, harita);
}

Sonuc<std::optional<std::string>> kesim_klasoru_sec(Uygulama& uygulama, std::string_view profil) {
  // Checked before the picker opens, so the user is not asked for a folder that could not be
  // stored.
  if (!kesim_profili_gecerli_mi(profil)) return hata(std::string(GECERSIZ_MAKINE));
  platform::DiyalogIstegi istek = dosya_penceresi_hazirla(uygulama);
  istek.tur = platform::DiyalogIstegi::Tur::KlasorSec;
  auto secilen = uygulama.platform().diyaloglar.goster(istek);
  // Cancelling is a success without a value, which the command answers with an empty reply and not
  // an error.
  if (!secilen) return std::optional<std::string>{};
  const std::string& yol = secilen->native();
  // A path that is not UTF-8 could only be stored mangled and would never be found again.
  if (utf8_onar(yol) != yol || !mutlak_yol_mu(yol)) return hata("Klasör kullanılamıyor: " + utf8_onar(yol));
  std::error_code h;
  if (!fs::is_directory(*secilen, h)) return hata("Seçilen yer bir klasör değil.");
  // Sending never follows a link in the folder's place (one put there later would send the files
  // elsewhere). A link chosen here is taken for the folder it names now, and that folder is kept.
  std::string saklanan = yol;
  // is_directory above follows links, so a link that gets this far leads to a folder. canonical
  // resolves links in the parent parts too, but a path whose last part is no link is stored just
  // as it was chosen.
  if (fs::is_symlink(*secilen, h)) {
    fs::path gercek = fs::canonical(*secilen, h);
    if (h || utf8_onar(gercek.native()) != gercek.native() || !mutlak_yol_mu(gercek.native())) {
      return hata("Seçilen yer bir klasör değil.");
    }
    saklanan = gercek.native();
  }
  // The map's lock is taken only inside this call, after the picker has closed, so an open dialog
  // never holds up another change to the map.
  auto yazildi = kesim_klasorunu_kaydet(uygulama, std::string(profil), saklanan);
  if (!yazildi) return yazildi.hata_degeri();
  return std::optional<std::string>{saklanan};
}

std::string kesim_dosyasi_adayi(const std::string& guvenli_ad, std::string_view uzanti, unsigned n) {
  if (n <= 1) return guvenli_ad;
  std::string son = "." + std::string(uzanti);
  std::string kok = guvenli_ad;
  // For "kapi_kesim.dxf" with "dxf" and n = 3, ".dxf" is cut off and the result is
  // "kapi_kesim-3.dxf". A safe name that does not end in the extension keeps its full text and
  // gets "-3.dxf" after it.
  if (kok.size() >= son.size() && kok.compare(kok.size() - son.size(), son.size(), son) == 0) {
    kok.resize(kok.size() - son.size());
  }
  return kok + "-" + std::to_string(n) + son;
}

Sonuc<std::string> kesim_dosyasini_yaz(const fs::path& klasor, std::string_view ad, std::string_view ek,
                                       std::string_view uzanti, std::span<const std::uint8_t> govde) {
  auto yazilamadi = [&](int hata_no) { return hata(std::string(YAZILAMADI) + sistem_hatasi_metni(hata_no, klasor)); };
  // The folder itself is opened without following a link, as the files in it are made: a hot
  // folder replaced by a link after it was chosen would send the cut files wherever it points.
  Fd k{::open(klasor.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (k.fd < 0) {
    // Saved first, because building the message could change errno.
    const int hata_no = errno;
    // With O_NOFOLLOW, open reports a link in the last place as ELOOP, which is how a link is told
    // from a missing folder.
    if (hata_no == ELOOP) return hata(kesim_klasoru_baglanti_metni(klasor));
    if (hata_no == ENOENT || hata_no == ENOTDIR) return hata(kesim_klasoru_yok_metni(klasor));
    return yazilamadi(hata_no);
  }
  struct stat st {};
  if (::fstat(k.fd, &st) != 0) return yazilamadi(errno);
  // The open does not demand a folder, so a plain file gets this far and is refused here.
  // O_NONBLOCK keeps the open from waiting when a named pipe stands in the folder's place.
  if (!S_ISDIR(st.st_mode)) return hata(kesim_klasoru_yok_metni(klasor));

  // The body goes into a hidden temp file first: the machine's watcher must never see a half
  // written cut file under a name it would cut.
  std::string gecici;
  Fd g;
  for (int deneme = 0; deneme < 16 && g.fd < 0; ++deneme) {
    // Only the last part of the path is kept, since the file is made relative to `k.fd`. That
    // descriptor stays on the checked folder even if its path is replaced meanwhile.
    gecici = gecici_kardes_yolu(klasor / "x").filename().native();
    g.fd = ::openat(k.fd, gecici.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // A taken temp name calls for another try, up to 16; any other failure would repeat and is
    // reported at once.
    if (g.fd < 0 && errno != EEXIST) return yazilamadi(errno);
  }
  if (g.fd < 0) return yazilamadi(EEXIST);
  // Every failure after the temp file exists and before it has its final name must go through
  // here, or the hidden file stays in the watched folder. The error number is passed by value, so
  // unlinkat cannot overwrite it.
  auto birak = [&](int hata_no) {
    (void)::unlinkat(k.fd, gecici.c_str(), 0);
    return yazilamadi(hata_no);
  };
  int hata_no = 0;
  if (!hepsini_yaz(g.fd, govde, hata_no)) return birak(hata_no);
  // Flushed before the rename; otherwise a crash could leave the final name on a file whose bytes
  // never reached the disk.
  if (::fsync(g.fd) != 0) return birak(errno);
  int fd = g.fd;
  // Ownership leaves `g` before the close, so its destructor cannot close the number a second
  // time, even when close fails. By then another thread might have been given the same number.
  g.fd = -1;
  if (::close(fd) != 0) return birak(errno);

  std::string tam_ad(ad);
  tam_ad += '_';
  tam_ad += ek;
  tam_ad += '.';
  tam_ad += uzanti;
  // The parts are joined first, for example "kapi", "kesim" and "dxf" to "kapi_kesim.dxf", and the
  // whole name is made safe once. The candidates below are derived from that result.
  const std::string guvenli = guvenli_dosya_adi(tam_ad);
  for (unsigned n = 1; n <= KESIM_ADAYI_EN_COK; ++n) {
    std::string aday = kesim_dosyasi_adayi(guvenli, uzanti, n);
    // The rename is itself the test for a free name. A separate check beforehand would let two
    // senders settle on the same name; here the loser gets EEXIST and moves on to the next number.
    int h = yeni_ada_tasi(k.fd, gecici, aday);
    // The file now stands complete under its visible name, so a failed flush of the folder is not
    // reported. An error here could lead to a second send, which would leave the same cut twice,
    // the copy ending in "-2".
    if (h == 0) {
      (void)::fsync(k.fd);
      return aday;
    }
    if (h != EEXIST) return birak(h);
  }
  (void)::unlinkat(k.fd, gecici.c_str(), 0);
  return hata(std::string(COK_FAZLA));
}

Sonuc<AdliKayitSonucu> kesime_gonder(Uygulama& uygulama, const std::vector<std::uint8_t>* govde,
                                     const std::optional<std::string>& profil, const std::optional<std::string>& ad,
                                     const std::optional<std::string>& ek, const std::optional<std::string>& uzanti) {
  if (!govde) return hata(std::string(GONDERILECEK_VERI_YOK));
  if (!profil || !kesim_profili_gecerli_mi(*profil)) return hata(std::string(GECERSIZ_MAKINE));
  auto harita = kesim_klasorlerini_oku(uygulama);
  auto bulunan = harita.find(*profil);
  if (bulunan == harita.end()) return hata(std::string(KLASOR_SECILMEMIS));
  const fs::path klasor = bulunan->second;

  // The name is checked after decoding, so a slash sent as %2F is caught as "/". A missing header
  // becomes the empty name, which has no characters and is refused.
  const std::string is_adi = yuzde_kodunu_coz(ad.value_or(""));
  const std::string ek_ = ek.value_or("");
  const std::string uzanti_ = uzanti.value_or("");
  if (!is_adi_gecerli_mi(is_adi)) return hata(std::string(GECERSIZ_IS_ADI));
  if (!yanina_eki_gecerli_mi(ek_) || !yanina_uzantisi_gecerli_mi(uzanti_)) {
    return hata(std::string(GECERSIZ_DOSYA_EKI));
  }
  std::span<const std::uint8_t> baytlar(govde->data(), govde->size());
  // The extension decides how the content is checked: a PDF must carry its signature from the very
  // first byte, and everything else must pass as plain text. A body shorter than the five
  // signature bytes is refused before it is compared.
  if (uzanti_ == "pdf") {
    static constexpr std::string_view IMZA = "%PDF-";
    if (baytlar.size() < IMZA.size() ||
        std::string_view(reinterpret_cast<const char*>(baytlar.data()), IMZA.size()) != IMZA) {
      return hata(std::string(PDF_DEGIL));
    }
  } else if (!duz_metin_mi(baytlar)) {
    return hata(std::string(KESIM_DUZ_METIN_DEGIL));
  }
  // The folder is looked at (and later opened) as it stands, never through a link in its place.
  std::error_code h;
  // The error code is not read: on failure the status is no folder, so it ends in the sentence for
  // a missing one. kesim_dosyasini_yaz tests again on the descriptor it opens, because the folder
  // can change between the two.
  const fs::file_status durum = fs::symlink_status(klasor, h);
  if (fs::is_symlink(durum)) return hata(kesim_klasoru_baglanti_metni(klasor));
  if (!fs::is_directory(durum)) return hata(kesim_klasoru_yok_metni(klasor));
  auto yazilan = kesim_dosyasini_yaz(klasor, is_adi, ek_, uzanti_, baytlar);
  if (!yazilan) return yazilan.hata_degeri();
  return AdliKayitSonucu{true, *yazilan};
}

void kesim_klasoru_komutlarini_kaydet(KomutTablosu& tablo) {
  tablo.kaydet("kesim_klasorleri", [](KomutIstegi& i) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [profil, klasor] : kesim_klasorlerini_oku(i.uygulama())) j[profil] = klasor;
    return yanit_json(j);
  });

  tablo.kaydet("kesim_klasorunu_unut", [](KomutIstegi& i) {
    auto profil = i.metin("profil");
    if (!profil) return Yanit::hata(profil.hata());
    // The profile's form is not checked here, since one that is not in the map simply removes
    // nothing and still gives an empty reply.
    auto r = kesim_klasorunu_unut(i.uygulama(), *profil);
    return r ? Yanit::bos() : Yanit::hata(r.hata());
  });

  tablo.kaydet("kesim_klasoru_sec", [](KomutIstegi& i) {
    auto profil = i.metin("profil");
    if (!profil) return Yanit::hata(profil.hata());
    auto r = kesim_klasoru_sec(i.uygulama(), *profil);
    if (!r) return Yanit::hata(r.hata());
    // Two levels are unwrapped: the result first, for an error, then the optional inside it, which
    // is empty when the user cancelled.
    if (!*r) return Yanit::bos();
    return yanit_json(**r);
  });

  tablo.kaydet("kesime_gonder", [](KomutIstegi& i) {
    auto r = kesime_gonder(i.uygulama(), i.govde(), i.baslik("x-profil"), i.baslik("x-ad"), i.baslik("x-ek"),
                           i.baslik("x-uzanti"));
    if (!r) return Yanit::hata(r.hata());
    // Members in the order of the record: "saved", then "ad".
    nlohmann::ordered_json j{{"saved", r->saved}, {"ad", r->ad}};
    return Yanit::json(j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  });
}

}  // namespace velmarquin

/*
 * Builds Turkish sentences for the user from errno values. A fixed table gives the cause and the
 * next step; sistem_hatasi_metni first asks klasor_hatasi_metni for a sentence that names the
 * folder and falls back on the table when there is none. The system's own text and number, from
 * sistem_hatasi_ayrintisi, close the message either way. Paths and system messages pass through
 * utf8_onar, because their bytes need not be valid UTF-8.
 */
#include "cekirdek/sistem_hatasi.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "cekirdek/sayfa_sunumu.hpp"

namespace velmarquin {

namespace {

// The views in soz point at string literals, which live as long as the program, so
// sistem_hatasi_sozu can hand out copies of them. A row built from a temporary string would leave
// them dangling.
struct Kayit {
  int hata_no;
  SistemHatasiSozu soz;
};

// Shared by the rows for lost network connections, so that those errno values read alike.
constexpr std::string_view AG_NEDENI = "ağdaki klasörle bağlantı koptu";
constexpr std::string_view AG_ONERISI = "Ağ bağlantısını denetleyip yeniden dene.";
constexpr std::string_view MESGUL_NEDENI = "dosya ya da disk başka bir programda kullanılıyor";
constexpr std::string_view MESGUL_ONERISI = "O programı kapatıp yeniden dene.";

// The values a user meets when files are written and read on a desktop: full, locked, missing,
// read-only, unplugged and network disks, long names, open-file limits.
constexpr Kayit TABLO[] = {
    {ENOSPC, {"diskte yer kalmadı", "Diskte yer açıp (çöp kutusu, eski dosyalar) yeniden dene."}},
    {EDQUOT,
     {"disk kotan doldu (bu kullanıcıya ayrılan yer bitti)",
      "Eski dosyaları silip ya da sistem yöneticisinden daha çok yer isteyip yeniden dene."}},
    {ENOENT, {"dosya ya da klasör bulunamadı", "Silinmiş, taşınmış ya da diski çıkarılmış olabilir; yerini denetleyip yeniden dene."}},
    {ENOTDIR, {"yoldaki bir ad klasör değil, dosya", "Yeri denetleyip yeniden dene."}},
    {EACCES, {"erişim izni yok", "İzni olan bir yer seç ya da izinleri değiştir."}},
    {EPERM, {"bu işleme izin yok", "İzni olan bir yer seç ya da izinleri değiştir."}},
    {EROFS, {"disk yazmaya kapalı, salt okunur", "Yazılabilir bir yer seç."}},
    {EMFILE, {"programın açabileceği dosya sayısı doldu", "Programı kapatıp yeniden aç."}},
    {ENFILE, {"bilgisayarda açık dosya sayısı doldu", "Açık başka programları kapatıp yeniden dene."}},
    {ENAMETOOLONG, {"dosya adı ya da yolu çok uzun", "Daha kısa bir ad ya da daha üst bir klasör seç."}},
    {EISDIR, {"bu adla bir klasör var", "Başka bir ad seç."}},
    {EEXIST, {"bu adla bir dosya ya da klasör zaten var", "Başka bir ad seç."}},
    {ENOTEMPTY, {"klasör boş değil", ""}},
    {EIO,
     {"disk okunurken ya da yazılırken donanım hatası oldu",
      "Disk arızalı ya da bağlantısı gevşek olabilir; diski denetleyip yeniden dene."}},
    {EFBIG,
     {"dosya bu disk için çok büyük", "FAT32 biçimli diskler 4 GB'tan büyük dosya almaz; başka bir diske kaydet."}},
    {EOVERFLOW, {"dosya çok büyük", ""}},
    {ENOMEM, {"bilgisayarın belleği yetmedi", "Açık başka programları kapatıp yeniden dene."}},
    {EBUSY, {MESGUL_NEDENI, MESGUL_ONERISI}},
    {ETXTBSY, {MESGUL_NEDENI, MESGUL_ONERISI}},
    {EAGAIN, {"dosya şu an kilitli ya da meşgul", "Biraz bekleyip yeniden dene."}},
    {ELOOP, {"yolda bir bağlantı (symlink) var; program bağlantıları izlemez", "Klasörün kendisini seç."}},
    {ENODEV, {"disk ya da aygıt bulunamadı", "Disk çıkarılmış olabilir; takıp yeniden dene."}},
    {ENXIO, {"disk ya da aygıt bulunamadı", "Disk çıkarılmış olabilir; takıp yeniden dene."}},
    {EINVAL, {"disk bu adı ya da bu işlemi kabul etmiyor", "Başka bir ad ya da başka bir disk seç."}},
    {EOPNOTSUPP, {"disk bu işlemi desteklemiyor", "Başka bir diske kaydet."}},
    {EXDEV, {"dosya bir diskten ötekine taşınamadı", "Yeniden dene."}},
    {EMLINK, {"klasörde çok fazla öğe var", "Başka bir klasör seç."}},
    {EINTR, {"işlem yarıda kesildi", "Yeniden dene."}},
    {ESTALE, {AG_NEDENI, AG_ONERISI}},
    {ENOTCONN, {AG_NEDENI, AG_ONERISI}},
    {ETIMEDOUT, {AG_NEDENI, AG_ONERISI}},
    {EHOSTDOWN, {AG_NEDENI, AG_ONERISI}},
    {EHOSTUNREACH, {AG_NEDENI, AG_ONERISI}},
    {ENETDOWN, {AG_NEDENI, AG_ONERISI}},
    {ENETUNREACH, {AG_NEDENI, AG_ONERISI}},
    {ECONNRESET, {AG_NEDENI, AG_ONERISI}},
    {ECONNABORTED, {AG_NEDENI, AG_ONERISI}},
    {ECOMM, {AG_NEDENI, AG_ONERISI}},
};

void sayi_ekle(std::string& metin, int sayi) {
  // An int takes at most 11 characters ("-2147483648"), so to_chars has room and its error result
  // is not needed. It writes no terminating zero, hence the append up to son.
  char tampon[16];
  auto [son, _] = std::to_chars(tampon, tampon + sizeof tampon, sayi);
  metin.append(tampon, son);
}

// A Linux file name is a run of bytes in no promised encoding. The repaired copy is for display
// and may no longer name the file on disk.
std::string yol_metni(const std::filesystem::path& yol) { return utf8_onar(yol.native()); }

}  // namespace

SistemHatasiSozu sistem_hatasi_sozu(int hata_no) {
  // EWOULDBLOCK and ENOTSUP are other names of EAGAIN and EOPNOTSUPP on Linux.
  for (const Kayit& k : TABLO) {
    // The first match wins, so a second row for the same value would never be reached. An unknown
    // value leaves the loop and gives two empty views; callers test neden for that.
    if (k.hata_no == hata_no) return k.soz;
  }
  return {};
}

std::string sistem_hatasi_ayrintisi(int hata_no) {
  // strerror_r is the thread-safe form; the text follows the process locale like every system
  // message (so it may already be Turkish). Invalid UTF-8 from a translation never reaches JSON.
  char tampon[256];
  // This form may return a pointer to constant text and leave tampon untouched, so the returned
  // pointer is the one to read, not the buffer.
  const char* ileti = ::strerror_r(hata_no, tampon, sizeof tampon);  // GNU form
  std::string metin = utf8_onar(ileti ? ileti : "");
  if (metin.empty()) metin = "?";
  metin += ", hata ";
  sayi_ekle(metin, hata_no);
  return metin;
}

std::string sistem_hatasi_aciklamasi(int hata_no) {
  const SistemHatasiSozu soz = sistem_hatasi_sozu(hata_no);
  // An empty neden means that the table does not know the value. The general phrase stands in, and
  // the number in the detail still tells which error it was.
  std::string metin(soz.neden.empty() ? std::string_view("beklenmeyen sistem hatası") : soz.neden);
  metin += "; ayrıntı: ";
  metin += sistem_hatasi_ayrintisi(hata_no);
  return metin;
}

std::optional<std::string> klasor_hatasi_metni(int hata_no, const std::filesystem::path& klasor, HataYeri yer) {
  // Without a folder there is nothing to name, and sistem_hatasi_metni goes on to the table.
  if (klasor.empty()) return std::nullopt;
  const std::string ad = yol_metni(klasor);
  const bool program = yer == HataYeri::Program;
  switch (hata_no) {
    case ENOTDIR:
    case EEXIST:
      // Something of the same name stands where the program's folder (or one above it) belongs.
      if (program) {
        return "programın veri klasörünün yerinde aynı adlı bir dosya var: " + ad +
               ". O dosyayı başka yere taşıyıp programı yeniden aç.";
      }
      // For a folder the user chose, EEXIST gets no folder sentence. ENOTDIR goes on into the
      // ENOENT case and reads as a folder that was not found. The program's own folder has already
      // returned above for both values, so the program sentence below is reached by ENOENT alone.
      if (hata_no == EEXIST) return std::nullopt;
      [[fallthrough]];
    case ENOENT:
      if (program) return "programın veri klasörü bulunamadı: " + ad + ". Programı kapatıp yeniden aç.";
      return "klasör bulunamadı: " + ad +
             ". Silinmiş, taşınmış ya da diski çıkarılmış olabilir; var olan bir klasör seçip yeniden kaydet.";
    case EACCES:
    case EPERM:
      if (program) {
        return "programın veri klasörüne yazma izni yok: " + ad +
               ". Virüs programı klasörü engelliyor olabilir; programı kapatıp yeniden aç.";
      }
      return ad + " klasörüne yazma izni yok. Yazabildiğin bir klasör seçip yeniden kaydet.";
    case EROFS:
      if (program) {
        return "programın veri klasörü yazmaya kapalı (salt okunur) bir diskte: " + ad +
               ". Diskin yazmaya açılması için sistem yöneticine danış.";
      }
      return ad + " yazmaya kapalı (salt okunur) bir diskte. Yazılabilir bir klasör seçip yeniden kaydet.";
    default:
      return std::nullopt;
  }
}

std::string sistem_hatasi_metni(int hata_no, const std::filesystem::path& klasor, HataYeri yer) {
  const std::string ayrinti = " (Ayrıntı: " + sistem_hatasi_ayrintisi(hata_no) + ")";
  // The folder sentence comes first: EACCES with /a gives "/a klasörüne yazma izni yok. …", while
  // the same value with an empty folder gives the table's "erişim izni yok. …".
  if (auto m = klasor_hatasi_metni(hata_no, klasor, yer)) return *m + ayrinti;
  const SistemHatasiSozu soz = sistem_hatasi_sozu(hata_no);
  std::string metin(soz.neden.empty() ? std::string_view("beklenmeyen sistem hatası") : soz.neden);
  metin += '.';
  // Some rows have no next step. For EOVERFLOW the detail follows "dosya çok büyük." directly.
  if (!soz.oneri.empty()) {
    metin += ' ';
    metin += soz.oneri;
  }
  return metin + ayrinti;
}

std::string sistem_hatasi_metni(const std::error_code& kod, const std::filesystem::path& klasor, HataYeri yer) {
  // On Linux both of these categories carry errno values. Numbers of another category would hit
  // unrelated rows of the table, so its message is passed on instead, with klasor and yer unused.
  if (kod.category() == std::system_category() || kod.category() == std::generic_category()) {
    return sistem_hatasi_metni(kod.value(), klasor, yer);
  }
  return utf8_onar(kod.message());
}

}  // namespace velmarquin

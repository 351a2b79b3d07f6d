// The system's file failures in the user's words: every common errno value gets a Turkish cause
// and, where one fits, the next step, with the system's own text kept only in the detail at the end.

#include "cekirdek/sistem_hatasi.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace velmarquin {
namespace {

// The GNU strerror_r is assumed here, which returns a char pointer. The XSI one returns an int and
// would not compile into the std::string result.
std::string sistem_metni(int hata_no) {
  char tampon[256];
  // The returned pointer need not be tampon: for a known value glibc may hand back a constant text
  // and leave the buffer untouched. The return value is therefore what gets used, and it is copied
  // into the std::string before tampon goes out of scope.
  return ::strerror_r(hata_no, tampon, sizeof tampon);
}

// Builds the tail expected after each full sentence, with its leading space, so callers join it
// directly behind the closing dot. ENOSPC is 28 on Linux, which in the C locale gives " (Ayrıntı:
// No space left on device, hata 28)".
std::string ayrinti(int hata_no) { return " (Ayrıntı: " + sistem_metni(hata_no) + ", hata " + std::to_string(hata_no) + ")"; }

struct Durum {
  int hata_no;
  // Goes to SCOPED_TRACE only, so a failing row shows its macro name instead of a bare number.
  const char* ad;
  const char* metin;  // what the user reads before the detail
};

// The values a user meets on a desktop, each with the whole text it gives.
const Durum DURUMLAR[] = {
    {ENOSPC, "ENOSPC", "diskte yer kalmadı. Diskte yer açıp (çöp kutusu, eski dosyalar) yeniden dene."},
    {EDQUOT, "EDQUOT",
     "disk kotan doldu (bu kullanıcıya ayrılan yer bitti). Eski dosyaları silip ya da sistem yöneticisinden daha çok "
     "yer isteyip yeniden dene."},
    {EROFS, "EROFS", "disk yazmaya kapalı, salt okunur. Yazılabilir bir yer seç."},
    {EACCES, "EACCES", "erişim izni yok. İzni olan bir yer seç ya da izinleri değiştir."},
    {EPERM, "EPERM", "bu işleme izin yok. İzni olan bir yer seç ya da izinleri değiştir."},
    {ENOENT, "ENOENT",
     "dosya ya da klasör bulunamadı. Silinmiş, taşınmış ya da diski çıkarılmış olabilir; yerini denetleyip yeniden "
     "dene."},
    {ENOTDIR, "ENOTDIR", "yoldaki bir ad klasör değil, dosya. Yeri denetleyip yeniden dene."},
    {EMFILE, "EMFILE", "programın açabileceği dosya sayısı doldu. Programı kapatıp yeniden aç."},
    {ENFILE, "ENFILE", "bilgisayarda açık dosya sayısı doldu. Açık başka programları kapatıp yeniden dene."},
    {ENAMETOOLONG, "ENAMETOOLONG", "dosya adı ya da yolu çok uzun. Daha kısa bir ad ya da daha üst bir klasör seç."},
    {EISDIR, "EISDIR", "bu adla bir klasör var. Başka bir ad seç."},
    {EEXIST, "EEXIST", "bu adla bir dosya ya da klasör zaten var. Başka bir ad seç."},
    {EIO, "EIO",
     "disk okunurken ya da yazılırken donanım hatası oldu. Disk arızalı ya da bağlantısı gevşek olabilir; diski "
     "denetleyip yeniden dene."},
    {EFBIG, "EFBIG",
     "dosya bu disk için çok büyük. FAT32 biçimli diskler 4 GB'tan büyük dosya almaz; başka bir diske kaydet."},
    {ENOMEM, "ENOMEM", "bilgisayarın belleği yetmedi. Açık başka programları kapatıp yeniden dene."},
    {EBUSY, "EBUSY", "dosya ya da disk başka bir programda kullanılıyor. O programı kapatıp yeniden dene."},
    {ETXTBSY, "ETXTBSY", "dosya ya da disk başka bir programda kullanılıyor. O programı kapatıp yeniden dene."},
    {EAGAIN, "EAGAIN", "dosya şu an kilitli ya da meşgul. Biraz bekleyip yeniden dene."},
    {ELOOP, "ELOOP", "yolda bir bağlantı (symlink) var; program bağlantıları izlemez. Klasörün kendisini seç."},
    {ENODEV, "ENODEV", "disk ya da aygıt bulunamadı. Disk çıkarılmış olabilir; takıp yeniden dene."},
    {ENXIO, "ENXIO", "disk ya da aygıt bulunamadı. Disk çıkarılmış olabilir; takıp yeniden dene."},
    {EINVAL, "EINVAL", "disk bu adı ya da bu işlemi kabul etmiyor. Başka bir ad ya da başka bir disk seç."},
    {EOPNOTSUPP, "EOPNOTSUPP", "disk bu işlemi desteklemiyor. Başka bir diske kaydet."},
    {ESTALE, "ESTALE", "ağdaki klasörle bağlantı koptu. Ağ bağlantısını denetleyip yeniden dene."},
    {ETIMEDOUT, "ETIMEDOUT", "ağdaki klasörle bağlantı koptu. Ağ bağlantısını denetleyip yeniden dene."},
    {ENOTCONN, "ENOTCONN", "ağdaki klasörle bağlantı koptu. Ağ bağlantısını denetleyip yeniden dene."},
    {EHOSTDOWN, "EHOSTDOWN", "ağdaki klasörle bağlantı koptu. Ağ bağlantısını denetleyip yeniden dene."},
    {ENOTEMPTY, "ENOTEMPTY", "klasör boş değil."},
    {EXDEV, "EXDEV", "dosya bir diskten ötekine taşınamadı. Yeniden dene."},
    {EINTR, "EINTR", "işlem yarıda kesildi. Yeniden dene."},
};

TEST(SistemHatasi, EveryCommonValueReadsInTurkishWithTheSystemTextOnlyAsDetail) {
  for (const Durum& d : DURUMLAR) {
    SCOPED_TRACE(d.ad);
    const std::string metin = sistem_hatasi_metni(d.hata_no);
    // Compares the whole text, so a missing space, a doubled dot or a reworded step fails as
    // surely as a wrong cause. A change of wording in the program has to be repeated in DURUMLAR.
    EXPECT_EQ(metin, std::string(d.metin) + ayrinti(d.hata_no));
    // The system's English appears once, inside the detail.
    EXPECT_EQ(metin.find(sistem_metni(d.hata_no)), metin.find("(Ayrıntı: ") + std::strlen("(Ayrıntı: "));
    // The description inside "disk hatası (…)" has the same cause.
    const std::string aciklama = sistem_hatasi_aciklamasi(d.hata_no);
    // The expected text is built from neden itself, so this line checks how the parts are joined:
    // a semicolon, a lower-case "ayrıntı" and no brackets of its own, because the description
    // already stands inside a pair.
    EXPECT_EQ(aciklama, std::string(sistem_hatasi_sozu(d.hata_no).neden) + "; ayrıntı: " + sistem_metni(d.hata_no) +
                            ", hata " + std::to_string(d.hata_no));
  }
}

// Takes zero, a number above the errno values Linux defines and a negative one. Each must still
// give a full sentence, with the number kept in the detail.
TEST(SistemHatasi, AnUnknownValueStillSaysWhatItIsInTurkish) {
  for (int hata_no : {0, 4000, -7}) {
    SCOPED_TRACE(hata_no);
    EXPECT_EQ(sistem_hatasi_metni(hata_no), "beklenmeyen sistem hatası." + ayrinti(hata_no));
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    // The system's text behind the prefix is left unchecked here.
    EXPECT_EQ(sistem_hatasi_aciklamasi(hata_no).rfind("beklenmeyen sistem hatası; ayrıntı: ", 0), 0u);
    // An empty neden is how a caller of sistem_hatasi_sozu can tell that the value has no entry.
    // The general sentence is supplied by the two text functions, not by this lookup.
    EXPECT_TRUE(sistem_hatasi_sozu(hata_no).neden.empty());
  }
}

TEST(SistemHatasi, AFolderThatIsTheCauseIsNamedWithTheStepForItsKindOfPlace) {
  // The space and the Turkish letters must come through as they are, without quotes or escapes.
  const std::filesystem::path klasor = "/home/ayşe/Baskı İşleri";
  struct Yer {
    int hata_no;
    // The same errno needs another sentence for each place: ENOENT asks the user to pick an
    // existing folder and save again under Kullanici, but to restart the program under Program.
    HataYeri yer;
    std::string metin;
  };
  // ENOTDIR shares the sentence of ENOENT for a user's folder, yet for the program's folder it
  // shares the one of EEXIST, because there a file is standing where the folder belongs.
  const Yer yerler[] = {
      {ENOENT, HataYeri::Kullanici,
       "klasör bulunamadı: /home/ayşe/Baskı İşleri. Silinmiş, taşınmış ya da diski çıkarılmış olabilir; var olan bir "
       "klasör seçip yeniden kaydet."},
      {ENOTDIR, HataYeri::Kullanici,
       "klasör bulunamadı: /home/ayşe/Baskı İşleri. Silinmiş, taşınmış ya da diski çıkarılmış olabilir; var olan bir "
       "klasör seçip yeniden kaydet."},
      {EACCES, HataYeri::Kullanici,
       "/home/ayşe/Baskı İşleri klasörüne yazma izni yok. Yazabildiğin bir klasör seçip yeniden kaydet."},
      {EPERM, HataYeri::Kullanici,
       "/home/ayşe/Baskı İşleri klasörüne yazma izni yok. Yazabildiğin bir klasör seçip yeniden kaydet."},
      {EROFS, HataYeri::Kullanici,
       "/home/ayşe/Baskı İşleri yazmaya kapalı (salt okunur) bir diskte. Yazılabilir bir klasör seçip yeniden kaydet."},
      {ENOENT, HataYeri::Program, "programın veri klasörü bulunamadı: /home/ayşe/Baskı İşleri. Programı kapatıp yeniden aç."},
      {ENOTDIR, HataYeri::Program,
       "programın veri klasörünün yerinde aynı adlı bir dosya var: /home/ayşe/Baskı İşleri. O dosyayı başka yere "
       "taşıyıp programı yeniden aç."},
      {EEXIST, HataYeri::Program,
       "programın veri klasörünün yerinde aynı adlı bir dosya var: /home/ayşe/Baskı İşleri. O dosyayı başka yere "
       "taşıyıp programı yeniden aç."},
      {EACCES, HataYeri::Program,
       "programın veri klasörüne yazma izni yok: /home/ayşe/Baskı İşleri. Virüs programı klasörü engelliyor olabilir; "
       "programı kapatıp yeniden aç."},
      {EROFS, HataYeri::Program,
       "programın veri klasörü yazmaya kapalı (salt okunur) bir diskte: /home/ayşe/Baskı İşleri. Diskin yazmaya "
       "açılması için sistem yöneticine danış."},
  };
  for (const Yer& y : yerler) {
    // The trace carries the number alone, and ENOENT, ENOTDIR, EACCES and EROFS each occur under
    // both places. The sentence in the failure message tells which row it was.
    SCOPED_TRACE(y.hata_no);
    // The result is an optional. Compared with a string, an empty one is simply unequal, so a row
    // without a sentence fails here instead of throwing.
    EXPECT_EQ(klasor_hatasi_metni(y.hata_no, klasor, y.yer), y.metin);
    // The wider function takes the folder's sentence when there is one and adds the detail that
    // klasor_hatasi_metni leaves out.
    EXPECT_EQ(sistem_hatasi_metni(y.hata_no, klasor, y.yer), y.metin + ayrinti(y.hata_no));
  }
  // Other causes are not the folder's; without a folder nothing is named.
  EXPECT_FALSE(klasor_hatasi_metni(ENOSPC, klasor, HataYeri::Kullanici));
  // EEXIST has a folder sentence only under Program, as the table above shows.
  EXPECT_FALSE(klasor_hatasi_metni(EEXIST, klasor, HataYeri::Kullanici));
  // ENOENT would normally name the folder; the empty path alone is what suppresses the sentence.
  EXPECT_FALSE(klasor_hatasi_metni(ENOENT, {}, HataYeri::Kullanici));
  // When the folder is not the cause, the result falls back to the plain errno text, and the path
  // is not mentioned at all.
  EXPECT_EQ(sistem_hatasi_metni(ENOSPC, klasor), sistem_hatasi_metni(ENOSPC));
  // A folder name that is not UTF-8 reaches the sentence repaired, never as invalid bytes.
  EXPECT_EQ(*klasor_hatasi_metni(EACCES, "/a\xff", HataYeri::Kullanici),
            "/a\xEF\xBF\xBD klasörüne yazma izni yok. Yazabildiğin bir klasör seçip yeniden kaydet.");
}

TEST(SistemHatasi, AnErrorCodeOfTheSystemIsWordedAndAnotherKeepsItsOwnText) {
  // std::errc codes belong to the generic category, the next check uses the system category. Both
  // must be read as errno values.
  EXPECT_EQ(sistem_hatasi_metni(std::make_error_code(std::errc::no_space_on_device)), sistem_hatasi_metni(ENOSPC));
  EXPECT_EQ(sistem_hatasi_metni(std::error_code(EROFS, std::system_category()), "/mnt/usb"),
            sistem_hatasi_metni(EROFS, "/mnt/usb"));
  // This code's value is 1, which is also EPERM on Linux. Looking at the number without its
  // category would tell the user about a missing permission.
  const auto baska = std::make_error_code(std::io_errc::stream);
  // A foreign code passes through unchanged, without the detail in brackets.
  EXPECT_EQ(sistem_hatasi_metni(baska), baska.message());
}

}  // namespace
}  // namespace velmarquin

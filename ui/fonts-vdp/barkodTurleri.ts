// The barcode symbologies a variable-data field can print, in the order the field editor offers
// them: the bwip-js name, the label, the group, whether bwip-js answers with a pixel matrix (2-D)
// instead of bar widths, whether the field keeps a square box, the sample the editor writes in
// and the hint shown under the field and appended to error messages.

export type BarkodGrubu = 'linear' | 'product' | 'pharma' | 'matrix' | 'postal';

export const barkodGruplari: readonly { id: BarkodGrubu; etiket: string }[] = [
  { id: 'linear', etiket: 'Çizgili' },
  { id: 'product', etiket: 'Ürün ve GS1' },
  { id: 'pharma', etiket: 'Eczacılık' },
  { id: 'matrix', etiket: 'Kare ve çok satırlı (2B)' },
  { id: 'postal', etiket: 'Posta' },
];

export interface BarkodTuru {
  id: string;
  etiket: string;
  grup: BarkodGrubu;
  ikiBoyutlu: boolean;
  kare: boolean;
  ornek: string;
  ipucu: string;
}

type Satir = [string, string, BarkodGrubu, 0 | 1, 0 | 1, string, string];

const SATIRLAR: readonly Satir[] = [
  ['code128', 'Code 128', 'linear', 0, 0, 'ABC-12345', 'Harf ve rakam; en yaygın çizgili barkod.'],
  ['gs1-128', 'GS1-128 (EAN-128)', 'linear', 0, 0, '(01)09501101020917', 'Lojistik etiketi; veriyi parantezli AI kodlarıyla yaz.'],
  ['code39', 'Code 39', 'linear', 0, 0, 'ABC-123', 'Büyük harf, rakam ve - . $ / + % işaretleri.'],
  ['code39ext', 'Code 39 genişletilmiş', 'linear', 0, 0, 'Abc-123', 'Code 39 ile küçük harf ve bütün ASCII; kod daha uzun olur.'],
  ['code93', 'Code 93', 'linear', 0, 0, 'ABC-123', 'Büyük harf, rakam ve - . $ / + % işaretleri; Code 39 kadar yer kaplamaz.'],
  ['code93ext', 'Code 93 genişletilmiş', 'linear', 0, 0, 'Abc-123', 'Code 93 ile küçük harf ve bütün ASCII.'],
  ['code11', 'Code 11', 'linear', 0, 0, '1234567', 'Yalnız rakam ve - işareti; telekom etiketlerinde kullanılır.'],
  ['rationalizedCodabar', 'Codabar', 'linear', 0, 0, 'A1234567B', 'Rakam ve - $ : / . + işaretleri; başı ve sonu A-D harfi olur.'],
  ['interleaved2of5', 'Araya geçmeli 2/5 (ITF)', 'linear', 0, 0, '12345678', 'Yalnız rakam, çift sayıda hane.'],
  ['itf14', 'ITF-14', 'linear', 0, 0, '1234567890123', 'Koli barkodu: 13 hane (14. hane hesaplanır).'],
  ['industrial2of5', 'Endüstriyel 2/5', 'linear', 0, 0, '1234567', 'Yalnız rakam; eski depo ve raf etiketleri.'],
  ['matrix2of5', 'Matris 2/5', 'linear', 0, 0, '1234567', 'Yalnız rakam; 2/5 ailesinin dar alana sığan hali.'],
  ['iata2of5', 'IATA 2/5', 'linear', 0, 0, '1234567', 'Yalnız rakam; hava kargo etiketlerinde kullanılır.'],
  ['msi', 'MSI Plessey', 'linear', 0, 0, '1234567', 'Yalnız rakam; raf ve envanter etiketlerinde yaygın.'],
  ['plessey', 'Plessey', 'linear', 0, 0, '01234567', 'Rakam ve A-F harfleri; eski raf sistemleri.'],
  ['telepen', 'Telepen', 'linear', 0, 0, 'ABC123', 'Bütün ASCII; İngiltere kütüphanelerinde yaygın.'],
  ['ean13', 'EAN-13', 'product', 0, 0, '869050400147', 'Ürün barkodu: 12 hane (13. hane hesaplanır).'],
  ['ean8', 'EAN-8', 'product', 0, 0, '9638507', 'Küçük ürün barkodu: 7 hane (8. hane hesaplanır).'],
  ['upca', 'UPC-A', 'product', 0, 0, '01234567891', 'ABD ürün barkodu: 11 hane (12. hane hesaplanır).'],
  ['upce', 'UPC-E', 'product', 0, 0, '0123456', 'Kısaltılmış UPC: 7 hane; küçük ambalajlar için.'],
  ['isbn', 'ISBN', 'product', 0, 0, '978-1-56581-231-4', 'Kitap numarası; tireli yaz.'],
  ['issn', 'ISSN', 'product', 0, 0, '0311-175X', 'Süreli yayın numarası; tireli yaz.'],
  ['ismn', 'ISMN', 'product', 0, 0, '979-0-2600-0043-8', 'Nota yayını numarası; tireli yaz.'],
  ['databaromni', 'GS1 DataBar', 'product', 0, 0, '(01)24012345678905', 'Küçük ürün için GS1 kodu: (01) ile 14 haneli GTIN.'],
  ['databarstacked', 'GS1 DataBar istifli', 'product', 1, 0, '(01)24012345678905', 'İki sıraya bölünmüş DataBar; çok dar alan için. (01) ile 14 haneli GTIN.'],
  ['databarlimited', 'GS1 DataBar sınırlı', 'product', 0, 0, '(01)15012345678907', 'DataBar; (01) ile 0 ya da 1 ile başlayan 14 haneli GTIN.'],
  ['databarexpanded', 'GS1 DataBar genişletilmiş', 'product', 0, 0, '(01)90012345678908', 'Ağırlık, son kullanma gibi ek bilgi de taşır: parantezli AI kodları.'],
  ['pharmacode', 'Pharmacode', 'pharma', 0, 0, '117480', 'İlaç kutusu kodu: 3 ile 131070 arası bir sayı.'],
  ['pharmacode2', 'Pharmacode iki yollu', 'pharma', 0, 0, '117480', 'İki yükseklikli ilaç kodu: 4 ile 64570080 arası bir sayı.'],
  ['code32', 'İtalyan Pharmacode', 'pharma', 0, 0, '01234567', 'İtalya ilaç kodu: 8 hane (9. hane hesaplanır).'],
  ['qrcode', 'QR kod', 'matrix', 1, 1, 'https://www.velmarquin.com.tr', 'Kare kod: metin, numara ya da adres.'],
  ['microqrcode', 'Micro QR', 'matrix', 1, 1, '12345', 'Dar alan için küçük QR; kısa veri taşır.'],
  ['gs1qrcode', 'GS1 QR', 'matrix', 1, 1, '(01)09501101020917', 'GS1 verisi taşıyan QR: parantezli AI kodlarıyla yaz.'],
  ['datamatrix', 'DataMatrix', 'matrix', 1, 1, 'VelmarQuin', 'Küçük kare kod; endüstriyel etikette yaygın.'],
  ['gs1datamatrix', 'GS1 DataMatrix', 'matrix', 1, 1, '(01)09501101020917', 'İlaç ve sağlık karekodu: parantezli AI kodlarıyla yaz.'],
  ['azteccode', 'Aztec', 'matrix', 1, 1, 'VelmarQuin', 'Sessiz alan istemeyen kare kod; bilet ve kartlarda yaygın.'],
  ['hanxin', 'Han Xin', 'matrix', 1, 1, 'VelmarQuin', 'Çin standardı kare kod; Çince metni de taşır.'],
  ['codeone', 'Code One', 'matrix', 1, 0, 'VelmarQuin', 'Matris kod; endüstriyel otomasyonda kullanılır. Kodun kendi oranı kare değildir.'],
  ['pdf417', 'PDF417', 'matrix', 1, 0, 'VelmarQuin 123', 'Çok satırlı kod; kimlik ve sevkiyat belgelerinde çok veri taşır.'],
  ['micropdf417', 'Micro PDF417', 'matrix', 1, 0, 'ABC123', 'PDF417 kodunun dar alana sığan kısa hali.'],
  ['dotcode', 'DotCode', 'matrix', 1, 0, 'ABC123', 'Nokta ızgaralı kod; yüksek hızlı mürekkep püskürtmeli baskı için.'],
  ['code16k', 'Code 16K', 'matrix', 1, 0, 'ABC123', 'Çok satırlı Code 128; dar ama yüksek alanlar için.'],
  ['code49', 'Code 49', 'matrix', 1, 0, 'ABC123', 'Çok satırlı kod; küçük parça etiketlerinde kullanılır.'],
  ['postnet', 'POSTNET', 'postal', 0, 0, '12345', 'ABD posta kodu: 5, 9 ya da 11 hane.'],
  ['planet', 'PLANET', 'postal', 0, 0, '12345678901', 'ABD posta izleme kodu: 11 ya da 13 hane.'],
  ['onecode', 'USPS Intelligent Mail', 'postal', 0, 0, '0123456709498765432101234567891', 'ABD akıllı posta kodu: 20, 25, 29 ya da 31 hane.'],
  ['royalmail', 'Royal Mail (RM4SCC)', 'postal', 0, 0, 'SN34RD1A', 'İngiltere posta kodu: büyük harf ve rakam.'],
  ['kix', 'KIX (Hollanda)', 'postal', 0, 0, '1231FZ13XHS', 'Hollanda posta kodu: büyük harf ve rakam.'],
  ['auspost', 'Avustralya Postası', 'postal', 0, 0, '5956439111ABA 9', 'Avustralya posta kodu: 2 haneli tür kodu + posta kodu.'],
  ['japanpost', 'Japonya Postası', 'postal', 0, 0, '1234567ABC', 'Japonya posta kodu: rakam ve büyük harf.'],
];

export const barkodTurleri: readonly BarkodTuru[] = SATIRLAR.map(([id, etiket, grup, iki, kare, ornek, ipucu]) => ({
  id,
  etiket,
  grup,
  ikiBoyutlu: iki === 1,
  kare: kare === 1,
  ornek,
  ipucu,
}));

const turler = new Map(barkodTurleri.map((t) => [t.id, t]));

/** The row of the id; Code 128 for an id the table does not know. */
export function barkodTuru(id: string): BarkodTuru {
  return turler.get(id) ?? barkodTurleri[0];
}

/** The id when the table knows it, else "code128". */
export function gecerliBarkodTuru(id: unknown): string {
  return typeof id === 'string' && turler.has(id) ? id : 'code128';
}

/** Quiet zone in modules on each side: QR 4, Micro QR and PDF417 2, Aztec none, other 2-D 1, linear 10. */
export function sessizBolge(id: string): number {
  switch (id) {
    case 'qrcode':
    case 'gs1qrcode':
      return 4;
    case 'microqrcode':
    case 'pdf417':
      return 2;
    case 'azteccode':
      return 0;
    default:
      return barkodTuru(id).ikiBoyutlu && turler.has(id) ? 1 : 10;
  }
}

/**
 * Symbologies whose encoder can put an ECI designator before the data: text that is not plain ASCII
 * is marked as UTF-8 in them, so that a scanner does not have to guess the character set.
 */
export const ECI_ALAN_TURLERI: ReadonlySet<string> = new Set(['qrcode', 'datamatrix', 'azteccode', 'codeone', 'pdf417', 'micropdf417', 'dotcode']);

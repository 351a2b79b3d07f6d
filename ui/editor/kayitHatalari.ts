// Storage failures of every kind (browser storage, memory, the host disk) in the user's words. The
// program's own Turkish sentences fall into "disk" and are shown unchanged; the engine's English
// failures become a sentence with what to do next.

export type KayitHatasiTuru = 'kota' | 'blob' | 'bellek' | 'disk-dolu' | 'boyut' | 'disk' | 'bilinmiyor';

/** The operation that failed decides the closing advice. */
export type KayitIslemi = 'ekle' | 'cogalt' | 'kaydet' | 'etiket' | 'gorsel';

export const ISLEM_SONLARI: Readonly<Record<KayitIslemi, string>> = {
  ekle: 'sonra yeniden ekle',
  cogalt: 'sonra yeniden çoğalt',
  kaydet: 'sonra işte bir değişiklik yap (yeniden kaydedilir)',
  etiket: 'sonra yeniden dene',
  gorsel: 'sonra görselleri yeniden ekle',
};

function hataAdi(hata: unknown): string {
  if (hata && typeof hata === 'object' && 'name' in hata) {
    const ad = (hata as { name: unknown }).name;
    return ad === undefined || ad === null ? '' : String(ad);
  }
  return '';
}

/** The message of a failure: a string itself, an error's (or any object's) `message`, else "". */
export function hataIletisi(hata: unknown): string {
  if (typeof hata === 'string') return hata;
  if (hata && typeof hata === 'object' && 'message' in hata) {
    const ileti = (hata as { message: unknown }).message;
    return ileti === undefined || ileti === null ? '' : String(ileti);
  }
  return '';
}

const icerir = (metin: string, parca: string) => metin.toLocaleLowerCase('en-US').includes(parca.toLocaleLowerCase('en-US'));
const TURKCE_HARF = /[çğıöşüÇĞİÖŞÜ]/;

export function kayitHatasiTuru(hata: unknown): KayitHatasiTuru {
  const ad = hataAdi(hata);
  const ileti = hataIletisi(hata);
  if (ad === 'QuotaExceededError' || icerir(ileti, 'quota')) return 'kota';
  if (icerir(ileti, 'blob') || (ad === 'DataError' && icerir(ileti, 'write'))) return 'blob';
  if (
    (ad === 'RangeError' && ['allocation', 'memory', 'Array buffer'].some((p) => icerir(ileti, p))) ||
    icerir(ileti, 'out of memory') ||
    icerir(ileti, 'bellek yetmedi')
  ) {
    return 'bellek';
  }
  if (icerir(ileti, 'diskte yer kalmadı') || icerir(ileti, 'diskte yer yok')) return 'disk-dolu';
  if (ileti.includes("2 GB'tan büyük PDF")) return 'boyut';
  const bas = ileti.toLocaleLowerCase('tr-TR');
  if (
    bas.startsWith('pdf ') ||
    bas.startsWith('işin pdf') ||
    icerir(ileti, 'disk hatası') ||
    icerir(ileti, 'veri klasörüne') ||
    TURKCE_HARF.test(ileti)
  ) {
    return 'disk';
  }
  return 'bilinmiyor';
}

/** The user's sentence for a storage failure (lower case: callers put their own prefix before it). */
export function kayitHatasiMetni(hata: unknown, islem: KayitIslemi): string {
  const son = ISLEM_SONLARI[islem];
  switch (kayitHatasiTuru(hata)) {
    case 'kota':
      return `programın depolama alanı dolu. İşler ekranında eski işleri ya da büyük görselleri silip yer aç, ${son}.`;
    case 'blob':
      return `kayıt programın deposuna yazılamadı: bilgisayarın belleği o an yetmedi (disk dolu değil). Açık başka programları (tarayıcı, Photoshop…) kapatıp ${son}.`;
    case 'bellek':
      return `bilgisayarın belleği yetmedi. Açık başka programları ve kullanmadığın iş sekmelerini kapatıp ${son}.`;
    case 'disk-dolu':
    case 'disk':
    case 'boyut':
      return hataIletisi(hata);
    default: {
      const ad = hataAdi(hata);
      const kod = ad && ad !== 'Error' ? ` (hata kodu: ${ad})` : '';
      return `kayıt yapılamadı${kod}. Programı kapatıp açtıktan sonra ${son}; düzelmezse Geri bildirim ile yaz.`;
    }
  }
}

/** The short cause, where only a reason fits (the close guard). */
export function kayitHatasiKisaMetni(hata: unknown): string {
  switch (kayitHatasiTuru(hata)) {
    case 'kota':
      return 'depolama alanı dolu';
    case 'disk-dolu':
      return 'diskte yer kalmadı';
    case 'blob':
    case 'bellek':
      return 'bilgisayarın belleği yetmedi';
    case 'disk':
    case 'boyut':
      return 'disk hatası';
    default:
      return 'kayıt hatası';
  }
}

/** A file that the system refused to read, or that does not fit in memory; nothing for other failures. */
export function dosyaOkumaHatasiMetni(hata: unknown): string | undefined {
  const ad = hataAdi(hata);
  const ileti = hataIletisi(hata);
  if (ad === 'NotReadableError' || ad === 'NotFoundError' || icerir(ileti, 'could not be read') || icerir(ileti, 'permission problems')) {
    return 'dosya okunamadı: başka bir programda açık, taşınmış ya da okuma izni yok olabilir. Dosyayı kapatıp (ya da masaüstüne kopyalayıp) yeniden ekle.';
  }
  if (ad === 'RangeError' && (icerir(ileti, 'allocation') || icerir(ileti, 'Array buffer'))) {
    return 'dosya belleğe okunamadı: bilgisayarın belleği yetmedi. Açık başka programları kapatıp yeniden ekle.';
  }
  return undefined;
}

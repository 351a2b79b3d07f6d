import { describe, expect, it } from 'vitest';
import {
  dosyaOkumaHatasiMetni,
  kayitHatasiKisaMetni,
  kayitHatasiMetni,
  kayitHatasiTuru,
  type KayitHatasiTuru,
} from './kayitHatalari';

const hata = (name: string, message: string) => Object.assign(new Error(message), { name });

describe('classifying storage failures', () => {
  it.each<[string, unknown, KayitHatasiTuru]>([
    ['quota by name, Turkish message', hata('QuotaExceededError', 'Kayıt sığmadı'), 'kota'],
    ['quota in the message', new Error('The QUOTA has been exceeded'), 'kota'],
    ['blob in the message', new Error('Failed to write Blob to disk'), 'blob'],
    ['DataError while writing', hata('DataError', 'Failed to Write value'), 'blob'],
    ['DataError without write', hata('DataError', 'bad key'), 'bilinmiyor'],
    ['allocation RangeError', hata('RangeError', 'Array buffer allocation failed'), 'bellek'],
    ['RangeError without memory words', hata('RangeError', 'offset is out of bounds'), 'bilinmiyor'],
    ['out of memory anywhere', new Error('Out of memory'), 'bellek'],
    ['host: disk full', new Error('PDF diske yazılamadı: diskte yer kalmadı (diskte 12 MB boş)'), 'disk-dolu'],
    ['too large', new Error("İşin PDF'i 2,10 GB: bu sürüm 2 GB'tan büyük PDF açamaz (en çok 1,9 GB)."), 'boyut'],
    ['host sentence beginning "PDF "', new Error('PDF okunamadı: dosya bozuk'), 'disk'],
    ['a plain string sentence', 'İşin PDF’i depoda değil.', 'disk'],
    ['any Turkish letter', new Error('kaydedilemedi çünkü'), 'disk'],
    ['English without a rule\'s words', new Error('Something went wrong'), 'bilinmiyor'],
    ['nothing at all', undefined, 'bilinmiyor'],
  ])('%s', (_ad, h, tur) => {
    expect(kayitHatasiTuru(h)).toBe(tur);
  });
});

describe('wording storage failures', () => {
  it('passes the program\'s own sentences through unchanged', () => {
    expect(kayitHatasiMetni(new Error('PDF okunamadı: dosya bozuk'), 'ekle')).toBe('PDF okunamadı: dosya bozuk');
  });

  it('ends with the advice of the failed operation', () => {
    expect(kayitHatasiMetni(hata('QuotaExceededError', 'x'), 'cogalt')).toBe(
      'programın depolama alanı dolu. İşler ekranında eski işleri ya da büyük görselleri silip yer aç, sonra yeniden çoğalt.',
    );
    expect(kayitHatasiMetni(new Error('Out of memory'), 'kaydet')).toBe(
      'bilgisayarın belleği yetmedi. Açık başka programları ve kullanmadığın iş sekmelerini kapatıp sonra işte bir değişiklik yap (yeniden kaydedilir).',
    );
  });

  it('names the failure code only when it is not a plain Error', () => {
    expect(kayitHatasiMetni(new Error('boom'), 'etiket')).toBe(
      'kayıt yapılamadı. Programı kapatıp açtıktan sonra sonra yeniden dene; düzelmezse Geri bildirim ile yaz.',
    );
    expect(kayitHatasiMetni(hata('AbortError', 'aborted'), 'gorsel')).toBe(
      'kayıt yapılamadı (hata kodu: AbortError). Programı kapatıp açtıktan sonra sonra görselleri yeniden ekle; düzelmezse Geri bildirim ile yaz.',
    );
  });

  it.each([
    [hata('QuotaExceededError', ''), 'depolama alanı dolu'],
    [new Error('diskte yer yok'), 'diskte yer kalmadı'],
    [new Error('blob'), 'bilgisayarın belleği yetmedi'],
    [new Error('PDF diske yazılamadı'), 'disk hatası'],
    [new Error('nope'), 'kayıt hatası'],
  ])('short cause of %s', (h, kisa) => {
    expect(kayitHatasiKisaMetni(h)).toBe(kisa);
  });
});

describe('files the system refuses to read', () => {
  it('tells locked or moved files and files too large for memory; nothing otherwise', () => {
    expect(dosyaOkumaHatasiMetni(hata('NotReadableError', 'x'))).toMatch(/^dosya okunamadı: /);
    expect(dosyaOkumaHatasiMetni(new Error('The file could not be read'))).toMatch(/^dosya okunamadı: /);
    expect(dosyaOkumaHatasiMetni(hata('RangeError', 'Array buffer allocation failed'))).toMatch(/^dosya belleğe okunamadı: /);
    expect(dosyaOkumaHatasiMetni(hata('QuotaExceededError', 'x'))).toBeUndefined();
  });
});

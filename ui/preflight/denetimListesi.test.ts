import { PDFDocument, PDFName } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import {
  denetimSatirlariOlustur,
  denetimVurgulari,
  durumSayilari,
  kutulariTara,
  kutuRaporunuSirayaUyarla,
  olculemeyenNotlari,
  parcala,
  rgbRaporunuSirayaUyarla,
} from './denetimListesi';
import { kilCizgiRaporunuSirayaUyarla, type KilCizgiRaporu } from './icerikYorumlayicisi';
import { overprintRaporunuSirayaUyarla, type OverprintRaporu } from './overprint';

const op = (sayfa: number, beyaz: number, renkli = 0): OverprintRaporu => ({
  sayfaSayisi: 5,
  beyaz,
  renkli,
  siyah: 0,
  okunamayan: 0,
  sayfalar: [{ sayfa, beyaz, renkli, siyah: 0, nesneler: [], medya: [0, 0, 100, 100] }],
});

describe('denetimSatirlariOlustur', () => {
  it('names four of five fonts that cannot be embedded and counts the rest', () => {
    const bulunamayan = ['A', 'B', 'C', 'D', 'E'].map((ad, i) => ({ ad, sebep: 'bulunamadı', sayfalar: [i + 1] }));
    const [s] = denetimSatirlariOlustur({ yazi: { bulunamayan, bulunan: [] } });
    expect(s).toMatchObject({
      kimlik: 'yazi',
      durum: 'hata',
      metin: 'A (bulunamadı), B (bulunamadı), C (bulunamadı), D (bulunamadı) ve 1 yazı tipi daha',
      sayfalar: [1, 2, 3, 4, 5],
    });
  });

  it('puts the white-overprint row, repaired, after every warning', () => {
    const r = { ...op(1, 2, 1) };
    const satirlar = denetimSatirlariOlustur({ overprint: r, acik: { beyazOverprint: true }, rgb: { sayfalar: [1], adet: 3 } });
    expect(satirlar.map((s) => [s.baslik, s.durum])).toEqual([
      ['Renkli üst üste baskı', 'uyari'],
      ['RGB renk', 'uyari'],
      ['Beyaz üst üste baskı', 'iyi'],
    ]);
    expect(satirlar[2].metin).toBe('Beyaz overprint kapatıldı: 2 beyaz nesne dışa aktarımda üst üste basılmayacak');
    expect(durumSayilari(satirlar)).toEqual({ hata: 0, uyari: 2, iyi: 1 });
    const kapali = denetimSatirlariOlustur({ overprint: r });
    expect(kapali[0]).toMatchObject({ durum: 'hata', metin: '1 sayfada üst üste baskı ayarlı BEYAZ nesne var', duzeltme: { tur: 'beyazOverprint', acik: false } });
  });

  it('drops a problem on a page outside the order and renumbers page 5 printed first', () => {
    expect(denetimSatirlariOlustur({ overprint: overprintRaporunuSirayaUyarla(op(3, 1), [1, 2, 4]) })).toEqual([]);
    expect(denetimSatirlariOlustur({ overprint: overprintRaporunuSirayaUyarla(op(5, 1), [5, 1]) })[0].sayfalar).toEqual([1]);
  });

  it('reports missing TrimBoxes and thin bleeds against 3 mm', () => {
    const kutu = {
      sayfaSayisi: 3,
      sayfalar: [
        { sayfa: 1, trim: true, tasma: [3, 3, 3, 3] as [number, number, number, number] },
        { sayfa: 2, trim: true, tasma: [2.9, 2.9, 2.9, 2.9] as [number, number, number, number] },
        { sayfa: 3, trim: false, tasma: null },
      ],
    };
    const s = denetimSatirlariOlustur({ kutu, gerekliTasma: 3 });
    expect(s.map((x) => x.metin)).toEqual([
      '1 sayfada kesim kutusu yok (sayfa 3)',
      '1 sayfada PDF’in taşma payı 3 mm’den az (en az 2,9 mm; sayfa 2)',
    ]);
  });

  it('turns a 0.3 pt line into a hairline at 50 % and not at 100 %; a zero width makes it a problem', () => {
    const r: KilCizgiRaporu = { sayfaSayisi: 1, adaylar: [{ sayfa: 1, kalinlik: 0.3, kutu: [0, 0, 1, 1] }], sinirli: [], haric: 0, okunamayan: 0 };
    const yari = denetimSatirlariOlustur({ kilCizgi: kilCizgiRaporunuSirayaUyarla(r, [1], 0.5) });
    expect(yari[0]).toMatchObject({ durum: 'uyari', metin: '1 çizgi 0,25 pt’den (0,09 mm) ince (en incesi 0,15 pt; sayfa 1)' });
    expect(denetimSatirlariOlustur({ kilCizgi: kilCizgiRaporunuSirayaUyarla(r, [1], 1) })).toEqual([]);
    const sifir = { ...r, adaylar: [...r.adaylar, { sayfa: 1, kalinlik: 0, kutu: [0, 0, 1, 1] as [number, number, number, number] }], sinirli: [1] };
    expect(denetimSatirlariOlustur({ kilCizgi: kilCizgiRaporunuSirayaUyarla(sifir, [1]) })[0]).toMatchObject({
      durum: 'hata',
      metin: 'En az 1 çizgi 0,25 pt’den (0,09 mm) ince (1 tanesinin kalınlığı 0; sayfa 1)',
    });
  });

  it('words rich black with the smallest size', () => {
    const [s] = denetimSatirlariOlustur({
      zenginSiyah: { sayfaSayisi: 2, yazilar: [{ sayfa: 2, punto: 7.96, metin: 'a', kutu: [0, 0, 1, 1], cmyk: [1, 1, 1, 1] }], sayfaAdetleri: [{ sayfa: 2, adet: 3 }], adet: 3, okunamayan: 0 },
    });
    expect(s.metin).toBe('3 küçük yazı (12 pt altı, en küçük 8 pt) dört renkli siyah (sayfa 2)');
  });

  it('gives no rows and the two fixed notes without any report', () => {
    expect(denetimSatirlariOlustur({})).toEqual([]);
    expect(olculemeyenNotlari({})).toHaveLength(2);
    expect(olculemeyenNotlari({ yazi: null, kilCizgi: { sayfaSayisi: 1, adaylar: [], sinirli: [], haric: 2, okunamayan: 3 } })).toEqual([
      '3 sayfanın içeriği okunamadı (bozuk ya da çok büyük içerik akışı): o sayfalarda resim, yazı ve çizgi denetimi eksik.',
      'Yazı tipleri denetlenemedi.',
      '2 ince kesim çizgisi / kros (kayıt rengi) kıl çizgi sayılmadı: basılmazlar ya da kasten incedirler.',
      expect.stringMatching(/^Saydamlığın/),
      expect.stringMatching(/^Dolguyla/),
    ]);
  });

  it('splits a finding at its dash', () => {
    expect(parcala('a — b.')).toEqual(['a', 'b']);
    expect(parcala('yalnız.')).toEqual(['yalnız', '']);
  });
});

describe('kutulariTara', () => {
  it('normalises a reversed TrimBox and cuts a BleedBox to the MediaBox', async () => {
    const doc = await PDFDocument.create();
    const mm = 72 / 25.4;
    const p = doc.addPage([200, 200]);
    p.node.set(PDFName.of('TrimBox'), doc.context.obj([190, 190, 10, 10]));
    p.node.set(PDFName.of('BleedBox'), doc.context.obj([-50, 10 - 2.96 * mm, 250, 250]));
    doc.addPage([100, 100]);
    const r = kutulariTara(doc);
    expect(r.sayfalar[0]).toEqual({ sayfa: 1, trim: true, tasma: [3.5, 3, 3.5, 3.5] });
    expect(r.sayfalar[1]).toEqual({ sayfa: 2, trim: false, tasma: null });
    expect(kutuRaporunuSirayaUyarla(r, [2]).sayfalar).toEqual([{ sayfa: 1, trim: false, tasma: null }]);
  });
});

describe('denetimVurgulari and the RGB adapter', () => {
  it('stops at 600 and drops a box outside the clip', () => {
    const kutular = Array.from({ length: 700 }, () => ({ sayfa: 1, kutu: [0, 0, 72, 72] as [number, number, number, number] }));
    const y = { sayfa: 1, m: [1, 0, 0, 1, 0, 0], kirp: [0, 0, 144, 144], yukseklik: 50.8 };
    expect(denetimVurgulari(kutular, [y])).toHaveLength(600);
    const v = denetimVurgulari([{ sayfa: 1, kutu: [0, 0, 72, 72] }], [y]);
    expect(v[0].x).toBe(0);
    expect(v[0].y).toBeCloseTo(25.4);
    expect(v[0].w).toBeCloseTo(25.4);
    expect(denetimVurgulari([{ sayfa: 1, kutu: [200, 200, 210, 210] }], [y])).toEqual([]);
  });
  it('counts RGB use only while a page of it remains', () => {
    const r = { gorsel: 2, renkKomutu: 3, sayfalar: [2, 4], cihaz: 0, okunamayan: 0 };
    expect(rgbRaporunuSirayaUyarla(r, [4, 4, 1])).toEqual({ sayfalar: [1], adet: 5 });
    expect(rgbRaporunuSirayaUyarla(r, [1])).toEqual({ sayfalar: [], adet: 0 });
  });
});

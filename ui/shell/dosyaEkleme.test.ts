import { PDFDocument } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';
import { ornekIs } from '../editor/sinama/sahteDepo';
import type { IsKaydi } from '../editor/isKaydi';
import {
  bellektekiDosya,
  DosyaEkleme,
  pdfleriSayfadaBirlestir,
  pdfUzantili,
  secilenleriBirlestirHazirla,
  yeniIsDuzeni,
  type EklemeBaglantilari,
  type EklemeDosyasi,
} from './dosyaEkleme';
import { eklenebilirResimMi } from '../cutting/dosyaTurleri';
import { resimleriPdfDosyasinaCevir } from '../sources/cokluEkleme';
import { ornekResim } from '../sources/sinama/resimYapici';

async function pdf(sayfa: number): Promise<Uint8Array> {
  const b = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) b.addPage([100 + i, 100]);
  return b.save();
}

function kur(ek: Partial<EklemeBaglantilari> = {}) {
  const kaydedilen: IsKaydi[] = [];
  const uyarilar: string[][] = [];
  const birlestirme = vi.fn(async (_girdi: unknown, ad: string) => ({ id: 'birlesik', source: { ...ornekIs('x').source, name: ad, bytes: new Uint8Array(0), diskte: true as const } }));
  const b: EklemeBaglantilari = {
    hazirMi: () => true,
    mesgulMetni: () => '',
    mesgulYaz: () => undefined,
    ilerlemeYaz: () => undefined,
    uyariYaz: (s) => uyarilar.push([...s]),
    secimPenceresiAc: () => undefined,
    isleriOneKoy: (isler) => kaydedilen.push(...isler),
    isler: () => [],
    kayit: {
      dosyayiKaynakOlarakKaydet: vi.fn(),
      kaynagiKopyala: vi.fn(),
      kaynaklariBirlestir: birlestirme,
    },
    depodakiIsiKaydet: async () => undefined,
    depoTuru: async () => 'disk',
    kaynagiSil: async () => undefined,
    iskeletEsigi: () => 100,
    isNolariAta: (isler) => new Map(isler.map((j, i) => [j.id, `2026-${String(i + 1).padStart(4, '0')}`])),
    sayfadaBirlestir: pdfleriSayfadaBirlestir,
    eklenebilirResimMi,
    resimleriPdfDosyasinaCevir: async (dosyalar) => {
      const r = await resimleriPdfDosyasinaCevir(dosyalar);
      return { dosyalar: r.dosyalar as EklemeDosyasi[], hatalar: r.hatalar };
    },
    simdi: () => 1,
    ...ek,
  };
  return { e: new DosyaEkleme(b), kaydedilen, uyarilar, birlestirme };
}

describe('merging', () => {
  it('names the merged job with a .pdf ending', () => {
    expect([pdfUzantili('Katalog'), pdfUzantili('Katalog.PDF'), pdfUzantili('a.pdf')]).toEqual(['Katalog.pdf', 'Katalog.pdf', 'a.pdf']);
  });

  it('merges in the page below the threshold and on the host above it', async () => {
    const kucuk = kur({ iskeletEsigi: () => 1e9 });
    await kucuk.e.dosyalariEkle([bellektekiDosya(await pdf(1), 'a.pdf'), bellektekiDosya(await pdf(2), 'b.pdf')], 'merge', 'Katalog');
    expect(kucuk.birlestirme).not.toHaveBeenCalled();

    const buyuk = kur({ iskeletEsigi: () => 10 });
    await buyuk.e.dosyalariEkle([bellektekiDosya(await pdf(1), 'a.pdf'), bellektekiDosya(await pdf(2), 'b.pdf')], 'merge', 'Katalog.PDF');
    expect(buyuk.birlestirme.mock.calls[0][1]).toBe('Katalog.pdf');
    expect(buyuk.kaydedilen.map((j) => [j.id, j.name, j.no])).toEqual([['birlesik', 'Katalog.pdf', '2026-0001']]);
  });

  it('merges the pages of several PDFs in order in the page', async () => {
    const birlesik = await pdfleriSayfadaBirlestir([bellektekiDosya(await pdf(1), 'a.pdf'), bellektekiDosya(await pdf(2), 'b.pdf')], 'ab.pdf');
    const belge = await PDFDocument.load(await birlesik.arrayBuffer());
    expect(belge.getPages().map((p) => p.getWidth())).toEqual([100, 100, 101]);
    expect(birlesik.name).toBe('ab.pdf');
  });

  it('merges stored jobs on the host by id when they are on disk and large together', async () => {
    const isler = [ornekIs('a', { source: { ...ornekIs('a').source, bytes: new Uint8Array(0), boyut: 60 } }), ornekIs('b', { source: { ...ornekIs('b').source, bytes: new Uint8Array(0), boyut: 60 } })];
    const hazir = await secilenleriBirlestirHazirla(isler, {
      isPdfiNerede: async () => 'disk',
      depoTuru: async () => 'disk',
      iskeletEsigi: () => 100,
      pdfiYukle: async () => {
        throw new Error('no PDF is read into the page');
      },
      dosyaYap: bellektekiDosya,
    });
    const { e, birlestirme } = kur();
    e.yertutuculariKur(hazir.yertutucular);
    await e.dosyalariEkle(hazir.dosyalar, 'merge', 'ab');
    expect(birlestirme.mock.calls[0][0]).toEqual({ kimlikler: ['a', 'b'], adlar: ['a.pdf', 'b.pdf'] });
  });

  it('shows the cause when a merge fails and creates no job', async () => {
    const { e, kaydedilen, uyarilar } = kur({ iskeletEsigi: () => 1e9 });
    await e.dosyalariEkle([bellektekiDosya(new TextEncoder().encode('bozuk'), 'x.pdf'), bellektekiDosya(await pdf(1), 'y.pdf')], 'merge');
    expect(kaydedilen).toEqual([]);
    expect(uyarilar.at(-1)?.[0]).toMatch(/^Birleştirme yapılamadı: x\.pdf okunamadı: /);
  });
});

describe('job names from files', () => {
  const kaydeden = () => vi.fn(async (d: { name: string }) => ({ id: `id-${d.name.length}`, source: { ...ornekIs('x').source, name: d.name, bytes: new Uint8Array(0), diskte: true as const } }));

  it('takes direction controls out of a file name and names a blank one, each with its line', async () => {
    const { e, kaydedilen, uyarilar } = kur({ kayit: { dosyayiKaynakOlarakKaydet: kaydeden(), kaynagiKopyala: vi.fn(), kaynaklariBirlestir: vi.fn() } });
    await e.dosyalariEkle([bellektekiDosya(await pdf(1), 'fatura\u202efdp.exe.pdf')]);
    await e.dosyalariEkle([bellektekiDosya(await pdf(1), '\u2067 \u2069.pdf')]);
    await e.dosyalariEkle([bellektekiDosya(await pdf(1), 'Kartvizit.pdf')]);
    expect(kaydedilen.map((j) => j.name)).toEqual(['faturafdp.exe.pdf', 'Adsız iş.pdf', 'Kartvizit.pdf']);
    expect(uyarilar.filter((u) => u.length > 0)).toEqual([
      ['faturafdp.exe.pdf: adındaki görünmez yazı yönü karakterleri (sağdan sola çevirme gibi) çıkarıldı.'],
      ['Adı boş (görünen harfi olmayan) bir iş "Adsız iş.pdf" adını aldı.'],
    ]);
  });

  it('cleans a typed merge name, in the page and on the host', async () => {
    const sayfada = kur({ iskeletEsigi: () => 1e9, kayit: { dosyayiKaynakOlarakKaydet: kaydeden(), kaynagiKopyala: vi.fn(), kaynaklariBirlestir: vi.fn() } });
    await sayfada.e.dosyalariEkle([bellektekiDosya(await pdf(1), 'a.pdf'), bellektekiDosya(await pdf(1), 'b.pdf')], 'merge', 'Kata\u202elog');
    expect(sayfada.kaydedilen.map((j) => j.name)).toEqual(['Katalog.pdf']);
    const hostta = kur({ iskeletEsigi: () => 10 });
    await hostta.e.dosyalariEkle([bellektekiDosya(await pdf(1), 'a.pdf'), bellektekiDosya(await pdf(2), 'b.pdf')], 'merge', '\u202e');
    expect(hostta.kaydedilen.map((j) => j.name)).toEqual(['Adsız iş.pdf']);
  });
});

describe('the layout of a new job', () => {
  it('takes the detected bleed and switches automatic bleed on only then', () => {
    const s = ornekIs('a').source;
    expect(yeniIsDuzeni({ ...s, detectedBleed: 3 })).toMatchObject({ bleed: 3, autoBleed: true, sw: 90, sh: 50 });
    expect(yeniIsDuzeni({ ...s, detectedBleed: 0 })).toMatchObject({ bleed: 0, autoBleed: false });
  });
});

describe('adding images', () => {
  const resim = (ad: string, bytes: Uint8Array, type = ''): EklemeDosyasi => new File([bytes as Uint8Array<ArrayBuffer>], ad, { type }) as unknown as EklemeDosyasi;

  it('a PDF and a WebP dropped together: the WebP gets its line, the PDF becomes a job with no dialog', async () => {
    const kaydet = vi.fn(async (d: { name: string }) => ({ id: 'yeni', source: { ...ornekIs('x').source, name: d.name, bytes: new Uint8Array(0), diskte: true as const } }));
    const secim = vi.fn();
    const { e, kaydedilen, uyarilar } = kur({ secimPenceresiAc: secim, kayit: { dosyayiKaynakOlarakKaydet: kaydet, kaynagiKopyala: vi.fn(), kaynaklariBirlestir: vi.fn() } });
    await e.dosyalariEkle([bellektekiDosya(await pdf(1), 'a.pdf'), resim('b.webp', new Uint8Array(4), 'image/webp')]);
    expect(secim).not.toHaveBeenCalled();
    expect(kaydedilen.map((j) => j.name)).toEqual(['a.pdf']);
    expect(uyarilar.at(-1)).toEqual(['b.webp: bu resim türü eklenemez; PNG, JPEG ya da TIFF olarak kaydedip yeniden ekle.']);
  });

  it('images become one-page PDF files named after them under a busy text; a broken one gives its line', async () => {
    const mesgul: string[] = [];
    const secim = vi.fn();
    const { e, uyarilar } = kur({ secimPenceresiAc: secim, mesgulYaz: (m) => void mesgul.push(m) });
    await e.dosyalariEkle([resim('foto.jpg', ornekResim('yon-6.jpg')), resim('etiket.png', ornekResim('etiket.png')), resim('bozuk.tif', new Uint8Array([0x49, 0x49, 0x2a, 0, 0xff, 0, 0, 0, 0]))]);
    expect(mesgul).toEqual(['3 resim okunuyor…', '']);
    const dosyalar = secim.mock.calls[0][0] as EklemeDosyasi[];
    expect(dosyalar.map((d) => [d.name, d.type])).toEqual([
      ['foto.pdf', 'application/pdf'],
      ['etiket.pdf', 'application/pdf'],
    ]);
    expect(uyarilar.at(-1)).toEqual(['bozuk.tif: TIFF okunamadı (dosya bozuk olabilir).']);
  });
});

// The sticker export over fake services: what stops it, what is assembled from which sheets, what
// is saved where, and what the user reads.

import { PDFDocument, rgb } from 'pdf-lib';
import { describe, expect, test, vi } from 'vitest';

import { makineIsaretiniNormallestir, makineIsaretleri } from '../cutting/makineIsareti';
import { ezdxfIleOku, hp2xxIleCiz } from '../cutting/sinama/araclar';
import { stickerAyariniNormallestir } from '../cutting/stickerAyarlari';
import { yonOkuCizimi, yonOkuIsareti } from '../imposition/girisOku';
import type { StickerDurumu, StickerGosterimi } from '../cutting/stickerHatti';
import type { BicakIzi } from '../cutting/stickerIzi';
import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { bosBoyutRaporu } from '../preflight/boyutRaporu';
import { iskeletBoyutRaporunuEkle } from '../shell/hizmetler';
import type { BaskiDisaAktarimDuzenleyicisi, BaskiDisaAktarimGirdisi, BaskiDisaAktarimHizmetleri } from './baskiDisaAktarimi';
import { baskiPdfiDisaAktar } from './baskiDisaAktarimi';
import { kayitIslevleriOlustur, type KayitHizmetleri } from './ciktiKaydi';
import { IlerlemeDeposu } from './disaAktarmaIlerlemesi';
import { BARKODA_GORE_YENILENIYOR, YON_OKUNA_GORE_YENILENIYOR, type StickerDisaAktarimGirdisi } from './stickerDisaAktarimi';
import type { YasakAlan } from './stickerGirdisi';
import { bildirimTutucu } from './useDisaAktarim';

const kare = (x0: number, y0: number, x1: number, y1: number) => [
  { x: x0, y: y0 },
  { x: x1, y: y0 },
  { x: x1, y: y1 },
  { x: x0, y: y1 },
];
const iz: BicakIzi = {
  bos: false,
  olcek: 1,
  resimMm: { w: 20, h: 20 },
  sekil: { yollar: [kare(0, 0, 20, 20)], kutu: { x: 0, y: 0, w: 20, h: 20 } },
  delikler: [],
  tasmaYollari: [kare(0, 0, 20, 20)],
  kaynak: 'saydam',
};

const BARKOD: YasakAlan = { x: 5, y: 100, w: 40, h: 8, ad: 'İş barkodu' };
const OK: YasakAlan = { x: 90, y: 5, w: 10, h: 10, ad: 'Yön oku', yonOku: true };

/** Three stickers on sheet 1 and two on sheet 2 of a 120 × 120 mm sheet. */
function gosterim(yasak: readonly YasakAlan[] = []): StickerGosterimi {
  const yer = (tabaka: number, x: number) => ({ id: 's1', tabaka, x, y: 10, donme: 0, olcek: 1 });
  return {
    resimler: { 1: { sayfa: 1, dogal: { w: 20, h: 20 }, onizleme: 'blob:1', iz, izAnahtari: 'k' } },
    sonuc: {
      yerlesimler: [yer(0, 10), yer(0, 40), yer(0, 70), yer(1, 10), yer(1, 40)],
      tabakalar: [
        { no: 1, adet: 3, doluluk: 0.1 },
        { no: 2, adet: 2, doluluk: 0.1 },
      ],
      sigmayanlar: [],
      hucre: 0,
      sureMs: 0,
    },
    girdi: { ogeler: [], tabaka: { w: 120, h: 120, yasakAlanlar: yasak } },
    enKisaAralik: 10,
    ihlaller: [],
    anahtar: 'a',
    imza: 'imza-1',
  };
}

async function kaynak(): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  d.addPage([56.69, 56.69]).drawRectangle({ x: 0, y: 0, width: 56.69, height: 56.69, color: rgb(0, 0.5, 1) });
  return d.save();
}

interface Ayar {
  durum?: Partial<StickerDurumu>;
  imza?: string;
  yasak?: YasakAlan[];
  duzendeki?: YasakAlan[];
  kesim?: Record<string, unknown>;
  prova?: number;
  makine?: boolean;
  iptal?: boolean;
  /** The save dialog's target fails with this sentence. */
  kayitHatasi?: string;
  /** The cutting room's services with one machine "Kesici" (DXF) whose hot folder takes the files. */
  kesimOdasi?: boolean;
  /** More of the job's effective configuration (its marks). */
  ek?: Partial<DuzenAyarlari>;
}

async function kur(a: Ayar = {}) {
  const c: DuzenAyarlari = { ...defaultLayoutConfig(1, 20, 20), isTipi: 'sticker', sw: 120, sh: 120, ...(a.kesim ? { kesim: a.kesim } : {}), ...a.ek };
  const kaydedilen: { yol: string; ad: string; bytes: Uint8Array }[] = [];
  const kh: KayitHizmetleri = {
    iskeletBilgisi: () => undefined,
    iskeletMi: () => false,
    iskeletliKaydet: async () => {
      throw new Error('kullanılmaz');
    },
    iskeletDoldur: async (b) => b,
    iskeletBoyutRaporunuEkle,
    pencereyleKaydet: vi.fn(async (bytes, ad) => {
      if (a.kayitHatasi) throw new Error(a.kayitHatasi);
      return a.iptal ? false : (kaydedilen.push({ yol: 'pencere', ad, bytes }), true);
    }),
    saveExportInto: async () => ({ saved: false }),
    saveExportYanina: vi.fn(async (bytes, ek, uzanti) => {
      const ad = `Etiketler_duzen_${ek}.${uzanti}`;
      kaydedilen.push({ yol: 'yanina', ad, bytes });
      return { saved: true, ad };
    }),
    iskeletiDepoyaKaydet: async () => {
      throw new Error('kullanılmaz');
    },
    dosyadanKaynakOlustur: async () => {
      throw new Error('kullanılmaz');
    },
  };
  const montajlar: { sayfa: number; c: DuzenAyarlari; kesimDosyasi: boolean }[] = [];
  const h = {
    tabakaPdfiOlustur: async (k, duzen, _y, _h, _kit, notlar, _i, secenek) => {
      const d = await PDFDocument.load(k);
      montajlar.push({ sayfa: d.getPageCount(), c: duzen, kesimDosyasi: secenek.kesimDosyasi === true });
      notlar.push('Künye işin üzerine geliyor; kesimden sonra kartın üstünde kalır.', 'Bir not.');
      secenek.rapor?.({ ...bosBoyutRaporu(), kazanc: 0 });
      return k;
    },
    kayit: kayitIslevleriOlustur(kh, { id: 'is-1', ad: 'Etiketler.pdf' }, new Uint8Array()),
    renkProfiliniAl: async () => null,
    yerlesikRenkProfili: async () => null,
    hataOlayiEkle: vi.fn(),
    etkinlikIsaretle: () => () => undefined,
    gorevCubuguIlerlemesi: () => undefined,
    dikkatIste: () => undefined,
    gorunur: () => false,
    birak: async () => undefined,
    ...(a.kesimOdasi
      ? {
          kesim: {
            makineler: () => [{ id: 'm1', ad: 'Kesici', bicim: 'dxf', girenKenar: 'alt' }],
            gonder: async (_m: unknown, dosyalar: { ek: string; uzanti: string }[], taban: string) => dosyalar.map((f) => `${taban}_${f.ek}.${f.uzanti}`),
          },
        }
      : {}),
  } as Partial<BaskiDisaAktarimHizmetleri> as BaskiDisaAktarimHizmetleri;
  const d: BaskiDisaAktarimDuzenleyicisi = {
    mesgul: vi.fn(),
    asama: vi.fn(),
    ilerleme: new IlerlemeDeposu(),
    bildir: vi.fn(),
    notlariGoster: vi.fn(),
    hatayiGoster: vi.fn(),
    sonKayit: vi.fn(),
  };
  const gonderilen: { taban: string; dosyalar: string[] }[] = [];
  const s: StickerDisaAktarimGirdisi = {
    durum: { asama: 'hazir', oran: 1, yazi: '', hata: '', gosterim: gosterim(a.duzendeki ?? a.yasak ?? []), ...a.durum },
    ayar: stickerAyariniNormallestir({}),
    imza: a.imza ?? 'imza-1',
    yasakAlanlar: a.yasak ?? [],
    ...(a.makine
      ? {
          makineyeGonder: async (taban: string, _n: string[], uret: (b: 'dxf') => Promise<{ ek: string }[]>) => {
            gonderilen.push({ taban, dosyalar: (await uret('dxf')).map((f) => f.ek) });
            return 'Kesim dosyası Kesici klasörüne gönderildi: Etiketler_kesim.dxf';
          },
        }
      : {}),
  };
  const g: BaskiDisaAktarimGirdisi = {
    is: { id: 'is-1', ad: 'Etiketler.pdf' },
    kaynak: await kaynak(),
    kaynakBoyutu: 1000,
    sayfaSayisi: 1,
    c,
    yuzler: [],
    tercihler: { pdfx4: false, boyutKucult: false, saydamUyum: false, karisimCmyk: false, yaziTipiGom: false },
    her: 0,
    prova: a.prova ?? 0,
    sticker: s,
  };
  const cagri = (f: unknown) => (f as ReturnType<typeof vi.fn>).mock.calls.map((x) => x[0]);
  return { calistir: () => baskiPdfiDisaAktar(g, d, h), d, kaydedilen, montajlar, gonderilen, cagri };
}

describe('sticker export', () => {
  test.each<[string, Ayar, string]>([
    ['a layout of other inputs (the 200 ms before the rerun)', { imza: 'imza-2' }, 'Sticker dizimi hesaplanıyor; bitince yeniden dene.'],
    ['a run in progress', { durum: { asama: 'iz' } }, 'Sticker dizimi hesaplanıyor; bitince yeniden dene.'],
    ['the pipeline’s error', { durum: { asama: 'hata', hata: 'Resim bozuk.', gosterim: null } }, 'Resim bozuk.'],
    ['a job barcode the layout does not keep clear', { yasak: [BARKOD], duzendeki: [] }, BARKODA_GORE_YENILENIYOR],
    ['a feed arrow the layout does not keep clear', { yasak: [BARKOD, OK], duzendeki: [BARKOD] }, YON_OKUNA_GORE_YENILENIYOR],
  ])('refuses %s before writing anything', async (_ad, a, metin) => {
    const k = await kur(a);
    await k.calistir();
    expect(k.cagri(k.d.hatayiGoster)).toEqual([metin]);
    expect(k.montajlar).toEqual([]);
    expect(k.kaydedilen).toEqual([]);
  });

  test('a save that fails is marked as a failure of saving, not of the layout', async () => {
    const k = await kur({ kayitHatasi: 'Dosya yazılamadı: diskte yer kalmadı.' });
    await k.calistir();
    expect((k.d.hatayiGoster as ReturnType<typeof vi.fn>).mock.calls).toEqual([['Dosya yazılamadı: diskte yer kalmadı.', true]]);
  });

  test('exports every sheet, a DXF cut file beside it, and says how many stickers', async () => {
    const k = await kur({ kesim: { ayriDosya: true, bicim: 'dxf' }, yasak: [BARKOD], makine: true });
    await k.calistir();
    expect(k.cagri(k.d.hatayiGoster)).toEqual([]);
    expect(k.montajlar.map((m) => [m.sayfa, m.kesimDosyasi, m.c.mode, m.c.sw])).toEqual([[2, false, 'multi', 120]]);
    expect(k.kaydedilen.map((s) => [s.yol, s.ad])).toEqual([
      ['pencere', 'Etiketler_duzen.pdf'],
      ['yanina', 'Etiketler_duzen_kesim-1.dxf'],
      ['yanina', 'Etiketler_duzen_kesim-2.dxf'],
    ]);
    expect(new TextDecoder().decode(k.kaydedilen[1].bytes)).toContain('CUTCONTOUR');
    expect(k.gonderilen).toEqual([{ taban: 'Etiketler', dosyalar: ['kesim-1', 'kesim-2'] }]);
    const [toast] = k.cagri(k.d.bildir) as string[];
    expect(toast).toMatch(/^5 sticker, 2 tabaka PDF hazır\. Dosya: /);
    // The two sheets are cut differently: one file each.
    expect(toast).toContain(
      ' Tabakaların kesim düzeni farklı, 2 kesim dosyası (DXF) kaydedildi: Etiketler_duzen_kesim-1.dxf (tabaka 1), Etiketler_duzen_kesim-2.dxf (tabaka 2)',
    );
    expect(toast.endsWith(' Kesim dosyası Kesici klasörüne gönderildi: Etiketler_kesim.dxf')).toBe(true);
    // The slug-over-the-job note stays out of the notes dialog.
    expect(k.cagri(k.d.notlariGoster)).toEqual([['Bir not.']]);
    expect(k.cagri(k.d.mesgul)).toEqual([true, false]);
  });

  test.each<[string, Record<string, unknown>, string, string[]]>([
    ['the job’s machine', { makine: 'm1' }, ' Kesim dosyası Kesici klasörüne gönderildi: Etiketler_prova_kesim.dxf', []],
    ['a machine this computer does not know', { makine: 'm9' }, '', ['Bir not.', 'Seçili kesim makinesi bu bilgisayarda yok (Ayarlar → Kesim makineleri); kesim dosyası gönderilmedi.']],
  ])('sends the proof’s cut file to %s through the cutting room', async (_ad, kesim, son, notlar) => {
    const k = await kur({ prova: 1, kesim, kesimOdasi: true });
    await k.calistir();
    const [toast] = k.cagri(k.d.bildir) as string[];
    expect(toast.startsWith('3 sticker, 1 tabaka PDF hazır.')).toBe(true);
    if (son) expect(toast.endsWith(son)).toBe(true);
    else expect(toast).not.toContain('klasörüne');
    if (notlar.length) expect(k.cagri(k.d.notlariGoster)).toEqual([notlar]);
  });

  test('a one-sheet proof holds only that sheet and its stickers', async () => {
    const k = await kur({ prova: 1, kesim: { ayriDosya: true, bicim: 'pdf' } });
    await k.calistir();
    expect(k.montajlar.map((m) => [m.sayfa, m.kesimDosyasi])).toEqual([
      [1, false],
      [1, true],
    ]);
    expect(k.kaydedilen.map((s) => s.ad)).toEqual(['Etiketler_prova.pdf', 'Etiketler_duzen_kesim.pdf']);
    expect((k.cagri(k.d.bildir) as string[])[0]).toMatch(/^3 sticker, 1 tabaka PDF hazır\./);
  });

  test('the result toast comes before the notes and is shown again, in full, when the notes dialog closes', async () => {
    const k = await kur({ kesim: { ayriDosya: true, bicim: 'dxf' } });
    const olaylar: string[] = [];
    const tutucu = bildirimTutucu((m) => olaylar.push(`toast: ${m.split('.')[0]}`));
    k.d.bildir = tutucu.bildir;
    k.d.notlariGoster = (n) => olaylar.push(`notlar: ${n.join(' | ')}`);
    await k.calistir();
    // What the notes dialog's "Tamam" does.
    tutucu.yinele();
    expect(olaylar).toEqual(['toast: 5 sticker, 2 tabaka PDF hazır', 'notlar: Bir not.', 'toast: 5 sticker, 2 tabaka PDF hazır']);
    // Shown again once only; a run without a notice shows nothing.
    tutucu.yinele();
    expect(olaylar).toHaveLength(3);
    const bos = bildirimTutucu((m) => olaylar.push(m));
    bos.yinele();
    expect(olaylar).toHaveLength(3);
  });

  test('a cancelled save writes no cut file, sends nothing and shows no toast', async () => {
    const k = await kur({ kesim: { ayriDosya: true, bicim: 'dxf' }, makine: true, iptal: true });
    await k.calistir();
    expect(k.kaydedilen).toEqual([]);
    expect(k.gonderilen).toEqual([]);
    expect(k.cagri(k.d.bildir)).toEqual([]);
    expect(k.cagri(k.d.notlariGoster)).toEqual([]);
    expect(k.cagri(k.d.hatayiGoster)).toEqual([]);
  });

  test.each(['dxf', 'plt', 'pdf'] as const)('the machine\'s marks go with the sheets: %s cut file', async (bicim) => {
    // Graphtec ARMS on the 120 × 120 mm sheet, and the feed arrow (printed only, never cut).
    const isaretler = [...makineIsaretleri(makineIsaretiniNormallestir({ tur: 'graphtec' })!, { w: 120, h: 120 }), yonOkuIsareti(yonOkuCizimi(8, false, 'ust'), 50, 2)];
    const k = await kur({ kesim: { ayriDosya: true, bicim }, ek: { eyeMarks: isaretler } });
    await k.calistir();
    expect(k.cagri(k.d.hatayiGoster)).toEqual([]);
    // The print and the cut PDF are assembled with the job's marks on every sheet.
    expect(k.montajlar.map((m) => m.c.eyeMarks)).toEqual(bicim === 'pdf' ? [isaretler, isaretler] : [isaretler]);
    const kesim = k.kaydedilen.filter((f) => f.yol === 'yanina').map((f) => new TextDecoder().decode(f.bytes));
    if (bicim === 'dxf') {
      // Both sheets carry the same marks: the four L boxes on REGMARK, closed, in each file.
      const okunan = ezdxfIleOku(kesim);
      expect(okunan).toHaveLength(2);
      for (const o of okunan) {
        expect(o.hatalar).toBe(0);
        expect(o.katmanlar).toContainEqual(['REGMARK', 7]);
        const regmark = o.cizgiler.filter((c) => c.katman === 'REGMARK');
        expect(regmark.map((c) => c.kapali)).toEqual([true, true, true, true]);
        // DXF y grows upwards: the top-left L (10..20, 10..20 from the top) is at y 100..110.
        expect(regmark[0].noktalar).toEqual([
          [10, 110],
          [20, 110],
          [20, 100],
          [10, 100],
        ]);
      }
    } else if (bicim === 'plt') {
      // HPGL has no place for marks: the same plot files as without them.
      const yalin = await kur({ kesim: { ayriDosya: true, bicim } });
      await yalin.calistir();
      expect(kesim).toEqual(yalin.kaydedilen.filter((f) => f.yol === 'yanina').map((f) => new TextDecoder().decode(f.bytes)));
      for (const f of kesim) expect(hp2xxIleCiz(f).durum).toBe(0);
    }
  });
});

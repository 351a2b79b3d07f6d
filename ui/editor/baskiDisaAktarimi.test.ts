// The print export run over fake services: what is assembled, where it is saved, what the user sees
// (phases, progress, toast, notes and failure dialogs) and what goes to the problem reports.

import { describe, expect, test, vi } from 'vitest';

import { DisaAktarimIscisiHatasi, disaAktarimIsciSayisi, type HavuzGeriCagrilari } from '../export/disaAktarimHavuzu';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { buildSheetFaces } from '../imposition/tabaka';
import { duzen } from '../imposition/tabakaSinama';
import { bosBoyutRaporu, type BoyutRaporu } from '../preflight/boyutRaporu';
import { iskeletBoyutRaporunuEkle } from '../shell/hizmetler';
import {
  GENEL_HATA,
  baskiPdfiDisaAktar,
  bellekUyarisi,
  type BaskiDisaAktarimDuzenleyicisi,
  type BaskiDisaAktarimGirdisi,
  type BaskiDisaAktarimHizmetleri,
} from './baskiDisaAktarimi';
import { YERLESIK_PROFIL_OKUNAMADI } from './ciktiAmaci';
import { kayitIslevleriOlustur, type KayitHizmetleri } from './ciktiKaydi';
import { IlerlemeDeposu } from './disaAktarmaIlerlemesi';

const yazi = new TextEncoder();
const oku = (b: Uint8Array) => new TextDecoder('latin1').decode(b);
const YERLESIK = { ad: 'FOGRA39L (Argyll colprof)', bytes: new Uint8Array([7]) };

/** Ten pages two-up: five sheets of one face each. */
function besTabaka(yama: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  return duzen(10, 85, 55, { mode: 'multi', pattern: 'unique', cols: 2, rows: 1, sw: 320, sh: 450, margin: 10, ...yama });
}

/** A two-page card, 2 × 5 both sides: one sheet, two faces. */
function kartvizit(yama: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  return duzen(2, 85, 55, { mode: 'multi', pattern: 'repeat', duplex: true, cols: 2, rows: 5, sw: 320, sh: 450, gx: 4, gy: 4, bleed: 3, crop: 'trim', margin: 10, ...yama });
}

interface Ayar {
  c?: DuzenAyarlari;
  her?: number;
  prova?: number;
  kaynak?: Uint8Array;
  /** Notes every assembly adds. */
  notlar?: string[];
  /** The workers the machine affords (0: main thread). */
  isci?: number;
  /** How the worker pool behaves: finish every part, fail to start, or report an export error. */
  havuz?: 'tamam' | 'baslamaz' | { sonra: number; hata: 'isci' | 'disa' };
  /** Answers of the save dialog / folder saves in order (true saved, false cancelled, a string fails). */
  kayitlar?: (boolean | string)[];
  klasor?: string | null;
  klasorHatasi?: string;
  bellek?: { toplamMb: number; bosMb: number; yuzde: number } | null;
  montajMs?: number;
  montajHatasi?: unknown;
  yerlesik?: boolean;
  pdfx4?: boolean;
  iskeletKaynak?: boolean;
  gomme?: boolean;
  /** What the white-overprint fix does: changes the content, finds nothing to change, or fails. */
  beyazOverprint?: 'degisti' | 'ayni' | 'hata';
}

function kur(a: Ayar = {}) {
  const c = a.c ?? kartvizit();
  const yuzler = buildSheetFaces(c);
  let saat = 1_000_000;
  const kaynak = a.kaynak ?? yazi.encode('%PDF-1.7 kaynak');
  const kayitlar = [...(a.kayitlar ?? [])];
  const kaydedilen: { yol: string; ad: string; bytes: Uint8Array }[] = [];
  const sonraki = (yol: string, ad: string, bytes: Uint8Array) => {
    const s = kayitlar.length ? kayitlar.shift()! : true;
    if (typeof s === 'string') throw new Error(s);
    if (s) kaydedilen.push({ yol, ad, bytes });
    return s;
  };
  const kh: KayitHizmetleri = {
    iskeletBilgisi: (b) => (a.iskeletKaynak && b === kaynak ? { kimlik: 'kaynak-1', boyut: 9e8 } : undefined),
    iskeletMi: (b) => oku(b).includes('%VQISKELET '),
    iskeletliKaydet: vi.fn(async (pdf, _k, hedef) => {
      const saved = sonraki(`oturum:${hedef.tur}`, hedef.tur === 'yanina' ? hedef.ek : hedef.ad, pdf);
      return { saved, ad: '/dışa/x.pdf', bayt: 4_000_000, rapor: { kucultulen: 2, kucultKazanc: 3_000_000, sikistirilan: 0, sikistirmaKazanc: 0, atlanan: {}, saydamAtlanan: 0 } };
    }),
    iskeletDoldur: async (b) => b,
    iskeletBoyutRaporunuEkle,
    pencereyleKaydet: vi.fn(async (bytes, ad) => sonraki('pencere', ad, bytes)),
    saveExportInto: vi.fn(async (bytes, ad) => ({ saved: sonraki('klasor', ad, bytes) })),
    saveExportYanina: async () => ({ saved: true }),
    iskeletiDepoyaKaydet: async () => {
      throw new Error('kullanılmaz');
    },
    dosyadanKaynakOlustur: async () => {
      throw new Error('kullanılmaz');
    },
  };
  const montajlar: (readonly number[] | null)[] = [];
  const olaylar: { tur: string; [k: string]: unknown }[] = [];
  const gorevCubugu: (number | null | undefined)[] = [];
  const isciSayisiGirdileri: unknown[] = [];
  const havuzCagrilari: { parca: number; sayi: number; kurulum: unknown }[] = [];
  const secenekler: { icerik?: Uint8Array; icerikKesimli?: boolean }[] = [];
  const duzeltilmis = yazi.encode('%PDF-1.7 duzeltilmis');
  const montaj: BaskiDisaAktarimHizmetleri['tabakaPdfiOlustur'] = async (_k, _c, secili, _h, _kit, notlar, ilerleme, secenek) => {
    montajlar.push(secili);
    secenekler.push({ icerik: secenek.icerik, icerikKesimli: secenek.icerikKesimli });
    if (a.montajHatasi !== undefined) throw a.montajHatasi;
    const n = secili?.length ?? 0;
    ilerleme(0, n);
    saat += a.montajMs ?? 10;
    ilerleme(n, n);
    notlar.push(...(a.notlar ?? []));
    secenek.rapor?.({ ...bosBoyutRaporu(), kazanc: 1_000_000, kucultulen: 1 });
    const isaret = a.iskeletKaynak ? '%VQISKELET 1\n' : '';
    return yazi.encode(`%PDF-1.7\n${isaret}yuzler ${secili?.join(',')}\n` + ' '.repeat(2 * 1_048_576));
  };
  const h: BaskiDisaAktarimHizmetleri = {
    tabakaPdfiOlustur: montaj,
    iscilerleDisaAktar: async (parcalar, kurulum, sayi, geri: HavuzGeriCagrilari) => {
      havuzCagrilari.push({ parca: parcalar.length, sayi, kurulum });
      if (a.havuz === 'baslamaz') throw new DisaAktarimIscisiHatasi('dışa aktarım worker’ı açılamadı');
      for (const [no, p] of parcalar.entries()) {
        if (typeof a.havuz === 'object' && no === a.havuz.sonra) {
          throw a.havuz.hata === 'isci' ? new DisaAktarimIscisiHatasi('iletisi okunamadı') : new Error('Değişken veri tablosu okunamadı.');
        }
        geri.ilerleme?.(no, 1, 2);
        const notlar: string[] = [];
        let rapor: BoyutRaporu | undefined;
        const out = await montaj(new Uint8Array(), {} as DuzenAyarlari, p.yuzler ?? null, null, undefined, notlar, () => undefined, {
          rapor: (r) => (rapor = r),
        });
        montajlar.pop();
        if ((await geri.bitti(no, out, notlar, rapor)) === false) break;
      }
    },
    isciHatasiMi: (e) => e instanceof DisaAktarimIscisiHatasi,
    isciyleDisaAktarilabilir: () => (a.isci ?? 0) > 0,
    disaAktarimIsciSayisi: (g) => {
      isciSayisiGirdileri.push(g);
      return Math.min(a.isci ?? 0, g.parca);
    },
    pickExportFolder: vi.fn(async () => {
      if (a.klasorHatasi) throw new Error(a.klasorHatasi);
      return a.klasor === undefined ? '/işler/Kartvizit' : a.klasor;
    }),
    kayit: kayitIslevleriOlustur(kh, { id: 'is-1', ad: 'Kartvizit.PDF' }, kaynak),
    renkProfiliniAl: async () => null,
    yerlesikRenkProfili: async () => (a.yerlesik === false ? null : YERLESIK),
    sistemBelleginiOku: async () => (a.bellek === undefined ? { toplamMb: 16_000, bosMb: 8_000, yuzde: 50 } : a.bellek),
    hataOlayiEkle: (o) => void olaylar.push(o as { tur: string }),
    etkinlikIsaretle: vi.fn(() => () => void olaylar.push({ tur: '(etkinlik bitti)' })),
    gorevCubuguIlerlemesi: (o) => void gorevCubugu.push(o),
    dikkatIste: vi.fn(),
    saat: () => saat,
    cekirdek: () => 8,
    cihazBellegiGb: () => undefined,
    gorunur: () => false,
    birak: async () => undefined,
    sayfaAdresi: () => 'app://velmarquin/',
    ...(a.beyazOverprint
      ? {
          beyazOverprintiKapat: async (b: Uint8Array) => {
            if (a.beyazOverprint === 'hata') throw new Error('içerik akışı bozuk');
            return { bytes: a.beyazOverprint === 'degisti' ? duzeltilmis : b };
          },
        }
      : {}),
    ...(a.gomme
      ? {
          gommeIletisiMi: (n: string) => n.startsWith('Gömüldü:'),
          gommeIletileriniBirlestir: (l: readonly string[]) => `Yazı tipleri gömüldü (${l.length}).`,
        }
      : {}),
  };
  const asamalar: (string | null)[] = [];
  const d: BaskiDisaAktarimDuzenleyicisi & Record<string, unknown> = {
    mesgul: vi.fn(),
    asama: (m) => void asamalar.push(m),
    ilerleme: new IlerlemeDeposu(),
    bildir: vi.fn(),
    notlariGoster: vi.fn(),
    hatayiGoster: vi.fn(),
    sonKayit: vi.fn(),
  };
  const g: BaskiDisaAktarimGirdisi = {
    is: { id: 'is-1', ad: 'Kartvizit.PDF' },
    kaynak,
    kaynakBoyutu: 3 * 1_048_576,
    sayfaSayisi: 10,
    c,
    yuzler,
    tercihler: { pdfx4: a.pdfx4 ?? true, boyutKucult: true, saydamUyum: true, karisimCmyk: true, yaziTipiGom: true, birim: 'mm' },
    her: a.her ?? 0,
    prova: a.prova ?? 0,
    rgb: Promise.resolve(null),
  };
  const calistir = () => baskiPdfiDisaAktar(g, d, h);
  const toastlar = () => (d.bildir as ReturnType<typeof vi.fn>).mock.calls.map((c) => c[0] as string);
  return { g, d, h, kh, calistir, kaydedilen, montajlar, secenekler, duzeltilmis, olaylar, gorevCubugu, asamalar, toastlar, isciSayisiGirdileri, havuzCagrilari };
}

const BOYUT_CUMLESI = /^Dosya: /;

describe('single file and proof', () => {
  test('the print PDF: phases, the save dialog, the toast, the size sentence, clean end', async () => {
    const k = kur();
    await k.calistir();
    expect(k.montajlar).toEqual([[0, 1]]);
    expect(k.kaydedilen.map((s) => [s.yol, s.ad])).toEqual([['pencere', 'Kartvizit_duzen.pdf']]);
    expect(k.asamalar).toEqual(['PDF hazırlanıyor…', 'Kaydetme penceresi açık…', null]);
    const [toast] = k.toastlar();
    expect(toast.startsWith('2 yüzlü PDF hazır. ')).toBe(true);
    const boyut = (k.d.sonKayit as ReturnType<typeof vi.fn>).mock.calls[0][0] as string;
    expect(boyut).toMatch(BOYUT_CUMLESI);
    expect(toast).toBe(`2 yüzlü PDF hazır. ${boyut}`);
    expect((k.d.mesgul as ReturnType<typeof vi.fn>).mock.calls).toEqual([[true], [false]]);
    expect(k.d.ilerleme.al()).toBeNull();
    expect(k.gorevCubugu.at(-1)).toBeNull();
    expect(k.h.dikkatIste).toHaveBeenCalledTimes(1);
    expect(k.d.notlariGoster).not.toHaveBeenCalled();
    expect(k.h.etkinlikIsaretle).toHaveBeenCalledWith('disa-aktarma');
    expect(k.olaylar).toEqual([{ tur: '(etkinlik bitti)' }]);
  });

  test('a proof of 1 sheet of 5: only its faces, its own name, the split left alone', async () => {
    const k = kur({ c: besTabaka({ splitEvery: 2 }), her: 2, prova: 1 });
    await k.calistir();
    expect(k.montajlar).toEqual([[0]]);
    expect(k.h.pickExportFolder).not.toHaveBeenCalled();
    expect(k.kaydedilen.map((s) => s.ad)).toEqual(['Kartvizit_prova.pdf']);
    expect(k.toastlar()[0]).toMatch(/^Prova hazır: 1 yüz \(ilk 1 tabaka\)\. Dosya: /);
    expect(k.g.c.splitEvery).toBe(2);
  });

  test('a proof larger than the job counts the sheets there are', async () => {
    const k = kur({ prova: 7 });
    await k.calistir();
    expect(k.montajlar).toEqual([[0, 1]]);
    expect(k.toastlar()[0]).toMatch(/^Prova hazır: 2 yüz \(ilk 1 tabaka\)\./);
  });

  test('a cancelled save dialog ends quietly: no toast, no notes dialog', async () => {
    const k = kur({ kayitlar: [false], notlar: ['Bir not.'] });
    await k.calistir();
    expect(k.toastlar()).toEqual([]);
    expect(k.d.notlariGoster).not.toHaveBeenCalled();
    expect(k.d.hatayiGoster).not.toHaveBeenCalled();
    expect(k.d.sonKayit).not.toHaveBeenCalled();
  });

  test('notes: distinct, in the dialog after the save; font-embedding notes go to the toast only', async () => {
    const k = kur({ notlar: ['Bir not.', 'Bir not.', 'Gömüldü: Arial'], gomme: true });
    await k.calistir();
    expect(k.d.notlariGoster).toHaveBeenCalledWith(['Bir not.']);
    expect(k.toastlar()[0]).toMatch(/ Yazı tipleri gömüldü \(1\)\.$/);
    const yalnizGomme = kur({ notlar: ['Gömüldü: Arial'], gomme: true });
    await yalnizGomme.calistir();
    expect(yalnizGomme.d.notlariGoster).not.toHaveBeenCalled();
  });

  test('the output-intent notes reach the notes dialog', async () => {
    const k = kur({ yerlesik: false });
    await k.calistir();
    expect(k.d.notlariGoster).toHaveBeenCalledWith([YERLESIK_PROFIL_OKUNAMADI]);
  });

  test('a skeleton source saves through a host session; the size sentence uses the host figures', async () => {
    const k = kur({ iskeletKaynak: true });
    await k.calistir();
    expect(k.kaydedilen.map((s) => [s.yol, s.ad])).toEqual([['oturum:pencere', 'Kartvizit_duzen.pdf']]);
    expect(k.kh.pencereyleKaydet).not.toHaveBeenCalled();
    // The host wrote 4,000,000 bytes and saved 3 MB more than the page's million, with 2 more images.
    expect(k.toastlar()[0]).toBe("2 yüzlü PDF hazır. Dosya: 7,6 MB → 3,8 MB (3 resim 350 ppi'ye indirildi).");
  });

  test('workers build the file when the machine affords them; setup carries the run', async () => {
    const k = kur({ isci: 2 });
    await k.calistir();
    expect(k.havuzCagrilari).toHaveLength(1);
    expect(k.havuzCagrilari[0]).toMatchObject({ parca: 1, sayi: 1 });
    const kurulum = k.havuzCagrilari[0].kurulum as { secenek: Record<string, unknown>; sayfaAdresi: string; birim: string; bytes: Uint8Array };
    expect(kurulum.sayfaAdresi).toBe('app://velmarquin/');
    expect(kurulum.birim).toBe('mm');
    expect(kurulum.bytes).toBe(k.g.kaynak);
    expect(kurulum.secenek).toMatchObject({ ciktiAmaci: YERLESIK, pdfx: { baslik: 'Kartvizit' }, kucult: true, saydamUyum: true, karisimCmyk: false, an: 1_000_000 });
    expect(kurulum.secenek.rapor).toBeUndefined();
    expect(k.montajlar).toEqual([]);
    expect(k.kaydedilen.map((s) => s.ad)).toEqual(['Kartvizit_duzen.pdf']);
  });

  test('workers that fail to start: the same file from the main thread', async () => {
    const k = kur({ isci: 2, havuz: 'baslamaz' });
    await k.calistir();
    expect(k.havuzCagrilari).toHaveLength(1);
    expect(k.montajlar).toEqual([[0, 1]]);
    expect(k.toastlar()[0]).toMatch(/^2 yüzlü PDF hazır\./);
    expect(k.d.hatayiGoster).not.toHaveBeenCalled();
  });
});

describe('split export', () => {
  test('every 2 sheets of 5: the folder, three parts in group order, the toast naming the folder', async () => {
    const k = kur({ c: besTabaka(), her: 2 });
    await k.calistir();
    expect(k.h.pickExportFolder).toHaveBeenCalledWith('Kartvizit');
    expect(k.montajlar).toEqual([[0, 1], [2, 3], [4]]);
    expect(k.kaydedilen.map((s) => [s.yol, s.ad])).toEqual([
      ['klasor', 'Kartvizit_bolum-1.pdf'],
      ['klasor', 'Kartvizit_bolum-2.pdf'],
      ['klasor', 'Kartvizit_bolum-3.pdf'],
    ]);
    expect(k.asamalar).toEqual(['PDF hazırlanıyor…', 'Klasör penceresi açık…', 'Bölüm 1 / 3 hazırlanıyor…', 'Bölüm 2 / 3 hazırlanıyor…', 'Bölüm 3 / 3 hazırlanıyor…', null]);
    const t = k.toastlar();
    expect(t.slice(0, 3)).toEqual(['Bölüm 1 / 3 hazırlanıyor…', 'Bölüm 2 / 3 hazırlanıyor…', 'Bölüm 3 / 3 hazırlanıyor…']);
    expect(t[3]).toMatch(/^3 bölüm kaydedildi → \/işler\/Kartvizit\. Dosyalar \(3 parça toplam\): /);
    expect(k.h.dikkatIste).toHaveBeenCalledTimes(1);
  });

  test('the host reports the second part as not saved: no third part, the toast counts one', async () => {
    const k = kur({ c: besTabaka(), her: 2, kayitlar: [true, false] });
    await k.calistir();
    expect(k.montajlar).toEqual([[0, 1], [2, 3]]);
    expect(k.toastlar().at(-1)).toMatch(/^1 bölüm kaydedildi → \/işler\/Kartvizit\./);
  });

  test('a cancelled folder dialog ends the run quietly', async () => {
    const k = kur({ c: besTabaka(), her: 2, klasor: null, notlar: ['x'] });
    await k.calistir();
    expect(k.montajlar).toEqual([]);
    expect(k.toastlar()).toEqual([]);
    expect(k.d.notlariGoster).not.toHaveBeenCalled();
    expect((k.d.mesgul as ReturnType<typeof vi.fn>).mock.calls.at(-1)).toEqual([false]);
  });

  test('in workers: progress as "{label}: {finished} / {n} hazır · {w} worker", parts saved by group', async () => {
    const k = kur({ c: besTabaka(), her: 2, isci: 2 });
    const yazilar: string[] = [];
    k.d.ilerleme.abone(() => {
      const v = k.d.ilerleme.al();
      if (v) yazilar.push(v.yazi);
    });
    await k.calistir();
    expect(k.asamalar).toContain("3 bölüm 2 worker'da hazırlanıyor…");
    expect(k.kaydedilen.map((s) => s.ad)).toEqual(['Kartvizit_bolum-1.pdf', 'Kartvizit_bolum-2.pdf', 'Kartvizit_bolum-3.pdf']);
    expect(yazilar).toContain('Bölüm: 3 / 3 hazır · 2 worker');
    expect(k.toastlar().at(-1)).toMatch(/^3 bölüm kaydedildi → /);
  });

  test('workers stop talking after one saved part: every part again from the first, counted anew', async () => {
    const k = kur({ c: besTabaka(), her: 2, isci: 2, havuz: { sonra: 1, hata: 'isci' } });
    await k.calistir();
    expect(k.montajlar).toEqual([[0, 1], [2, 3], [4]]);
    expect(k.kaydedilen.map((s) => s.ad)).toEqual([
      'Kartvizit_bolum-1.pdf',
      'Kartvizit_bolum-1.pdf',
      'Kartvizit_bolum-2.pdf',
      'Kartvizit_bolum-3.pdf',
    ]);
    expect(k.toastlar().at(-1)).toMatch(/^3 bölüm kaydedildi/);
  });

  test('signatures split by signature with their own label', async () => {
    const k = kur({ c: duzen(16, 148, 210, { mode: 'booklet', sw: 640, sh: 450, signature: 8, splitSignatures: true }) });
    await k.calistir();
    expect(k.kaydedilen.map((s) => s.ad)).toEqual(['Kartvizit_forma-1.pdf', 'Kartvizit_forma-2.pdf']);
    expect(k.toastlar().at(-1)).toMatch(/^2 forma kaydedildi → /);
  });
});

describe('failures', () => {
  // A failure of saving (the folder picker, the save's target, the host's session) is told apart
  // from one of the layout: the dialog's advice to mend the layout or undo would not fit it.
  test.each<[string, Ayar, string, boolean]>([
    ['a host save failure', { kayitlar: ['PDF yazılamadı: klasöre yazma izni yok.'] }, 'PDF yazılamadı: klasöre yazma izni yok.', true],
    ['an assembly error', { montajHatasi: new Error('Yerleşim tabakaya sığmıyor. Ölçüleri veya konumu düzelt.') }, 'Yerleşim tabakaya sığmıyor. Ölçüleri veya konumu düzelt.', false],
    ['a worker reporting an error', { isci: 2, havuz: { sonra: 0, hata: 'disa' } }, 'Değişken veri tablosu okunamadı.', false],
    ['a value that is no error', { montajHatasi: 42 }, GENEL_HATA, false],
    ['a split part failing to save', { c: besTabaka(), her: 2, kayitlar: [true, 'Disk dolu.'] }, 'Disk dolu.', true],
    ['a split part from a worker failing to save', { c: besTabaka(), her: 2, isci: 2, kayitlar: [true, 'Disk dolu.'] }, 'Disk dolu.', true],
    ['a skeleton output failing to save', { iskeletKaynak: true, kayitlar: ['PDF yazılamadı: klasör bulunamadı: /a.'] }, 'PDF yazılamadı: klasör bulunamadı: /a.', true],
    ['the export folder that cannot be made', { c: besTabaka(), her: 2, klasorHatasi: 'Klasör oluşturulamadı: izin yok.' }, 'Klasör oluşturulamadı: izin yok.', true],
  ])('%s: the failure dialog and a problem-report event', async (_ad, ayar, ileti, kayit) => {
    const k = kur(ayar);
    await k.calistir();
    expect((k.d.hatayiGoster as ReturnType<typeof vi.fn>).mock.calls).toEqual([kayit ? [ileti, true] : [ileti]]);
    expect(k.olaylar[0]).toEqual({ tur: 'kayit-hatasi', ileti, ayrinti: expect.objectContaining({ sayfa: 10, mb: 3 }) });
    expect(k.d.notlariGoster).not.toHaveBeenCalled();
    expect((k.d.mesgul as ReturnType<typeof vi.fn>).mock.calls.at(-1)).toEqual([false]);
    expect(k.asamalar.at(-1)).toBeNull();
    expect(k.gorevCubugu.at(-1)).toBeNull();
  });

  test('export details of the events', async () => {
    const k = kur({ c: besTabaka(), her: 2, montajHatasi: new Error('x') });
    await k.calistir();
    expect(k.olaylar[0].ayrinti).toEqual({ sayfa: 10, mb: 3, yuz: 5, kayit: 0, parca: 3 });
  });
});

describe('memory and time', () => {
  test('memory at 90 % or more: a toast and a "bellek-dar" event; the run goes on', async () => {
    const k = kur({ bellek: { toplamMb: 8192, bosMb: 500, yuzde: 93 } });
    await k.calistir();
    expect(k.toastlar()[0]).toBe(bellekUyarisi(93));
    expect(bellekUyarisi(93)).toBe(
      'Bilgisayarın belleği %93 dolu: kayıt yavaş sürebilir. Açık başka programları (tarayıcı, ChatGPT…) kapatmak iyi gelir.',
    );
    expect(k.olaylar).toContainEqual({ tur: 'bellek-dar', ayrinti: expect.objectContaining({ yuzde: 93, bosMb: 500, toplamMb: 8192, yuz: 2 }) });
    expect(k.toastlar()[1]).toMatch(/^2 yüzlü PDF hazır\./);
  });

  test('the worker count reads the memory once: free and total, or the device fallback', async () => {
    const k = kur({ isci: 4, bellek: { toplamMb: 6000, bosMb: 200, yuzde: 96 } });
    await k.calistir();
    expect(k.isciSayisiGirdileri).toEqual([{ parca: 1, cekirdek: 8, kaynakMB: k.g.kaynak.length / 1_048_576, bosBellekMB: 200, toplamBellekMB: 6000 }]);
    const yok = kur({ isci: 4, bellek: null });
    await yok.calistir();
    expect(yok.isciSayisiGirdileri[0]).toMatchObject({ bosBellekMB: undefined, toplamBellekMB: 4096 });
    // The real formula with these figures affords no worker: 200 MB free is not enough.
    expect(disaAktarimIsciSayisi(k.isciSayisiGirdileri[0] as never)).toBe(0);
  });

  test('an assembly slower than 60 s is reported after success, dialogs not counted', async () => {
    const yavas = kur({ montajMs: 60_001 });
    await yavas.calistir();
    expect(yavas.olaylar).toContainEqual({ tur: 'yavas-kayit', sure: 60_001, ayrinti: expect.objectContaining({ yuz: 2 }) });
    const hizli = kur({ montajMs: 60_000 });
    await hizli.calistir();
    expect(hizli.olaylar.map((o) => o.tur)).not.toContain('yavas-kayit');
  });
});

describe('font files of the run', () => {
  const ADAY = { aday: { dosya: 'k:Frutiger-Bold.ttf' }, bayt: new Uint8Array([1, 2, 3]) };

  test.each([
    ['on the main thread', 0],
    ['in a worker', 1],
  ])('with embedding on, the files gathered for the job’s page list reach the assembly %s', async (_ad, isci) => {
    const k = kur({ isci });
    const istenen: unknown[] = [];
    k.h.yaziTipiAdaylariniTopla = async (sira, notlar) => {
      istenen.push(sira);
      notlar.push('Bu bilgisayardaki yazı tipi dosyası okunamadı (X): Yazı tipi okunamadı. Yazı tipi gömülmedi.');
      return [ADAY];
    };
    const secenekler: unknown[] = [];
    const montaj = k.h.tabakaPdfiOlustur;
    k.h.tabakaPdfiOlustur = (...a) => {
      secenekler.push(a[7].yaziTipiAdaylari);
      return montaj(...a);
    };
    await k.calistir();
    expect(istenen).toEqual([k.g.c.order]);
    if (isci) expect((k.havuzCagrilari[0].kurulum as { secenek: { yaziTipiAdaylari: unknown } }).secenek.yaziTipiAdaylari).toEqual([ADAY]);
    else expect(secenekler).toEqual([[ADAY]]);
    expect(k.d.notlariGoster).toHaveBeenCalledWith(['Bu bilgisayardaki yazı tipi dosyası okunamadı (X): Yazı tipi okunamadı. Yazı tipi gömülmedi.']);
  });

  test('with embedding off nothing is gathered; a failed gathering passes no files and the export goes on', async () => {
    const kapali = kur();
    kapali.g.tercihler.yaziTipiGom = false;
    kapali.h.yaziTipiAdaylariniTopla = vi.fn(async () => [ADAY]);
    await kapali.calistir();
    expect(kapali.h.yaziTipiAdaylariniTopla).not.toHaveBeenCalled();

    const bozuk = kur();
    bozuk.h.yaziTipiAdaylariniTopla = async () => {
      throw new Error('Yazı tipi okunamadı.');
    };
    const secenekler: unknown[] = [];
    const montaj = bozuk.h.tabakaPdfiOlustur;
    bozuk.h.tabakaPdfiOlustur = (...a) => {
      secenekler.push('yaziTipiAdaylari' in a[7]);
      return montaj(...a);
    };
    await bozuk.calistir();
    expect(secenekler).toEqual([false]);
    expect(bozuk.toastlar()[0]).toMatch(/^2 yüzlü PDF hazır\./);
  });
});

describe('the white-overprint fix', () => {
  test.each([
    ['changes the content', 'degisti', true, null],
    ['finds nothing to change', 'ayni', false, null],
    ['fails', 'hata', false, 'Beyaz üst üste baskı kapatılamadı (içerik akışı bozuk); PDF kaynaktaki gibi kaydedildi.'],
  ] as const)('when it %s', async (_ad, davranis, icerik, not) => {
    const k = kur({ c: kartvizit({ beyazOverprintKapat: true }), beyazOverprint: davranis });
    await k.calistir();
    expect(k.asamalar).toEqual(['PDF hazırlanıyor…', 'Beyaz üst üste baskı kapatılıyor…', 'Kaydetme penceresi açık…', null]);
    expect(k.secenekler[0].icerik).toBe(icerik ? k.duzeltilmis : undefined);
    if (icerik) expect(k.secenekler[0].icerikKesimli).toBe(true);
    const notlar = (k.d.notlariGoster as ReturnType<typeof vi.fn>).mock.calls.flat(2);
    if (not) expect(notlar).toContain(not);
    else expect(notlar.some((n) => String(n).startsWith('Beyaz'))).toBe(false);
    expect(k.kaydedilen).toHaveLength(1);
  });

  test('does not run while the switch is off', async () => {
    const k = kur({ beyazOverprint: 'degisti' });
    await k.calistir();
    expect(k.asamalar).not.toContain('Beyaz üst üste baskı kapatılıyor…');
    expect(k.secenekler[0].icerik).toBeUndefined();
  });
});

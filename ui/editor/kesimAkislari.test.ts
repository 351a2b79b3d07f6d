// The cut side of the print export over fake cutting services and fake saves: which contents are
// made, which cut files are saved beside the print file or into the export folder, what goes to
// the machine's hot folder, and the toast and notes the user sees.

import { describe, expect, test, vi } from 'vitest';

import type { KesimAdayi } from '../cutting/kesimSecimi';
import type { KesimBicimi, KesimCiktisi } from '../cutting/kesimDosyalari';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { KesimMakinesi } from '../imposition/kesimMakineleri';
import { buildSheetFaces } from '../imposition/tabaka';
import { duzen } from '../imposition/tabakaSinama';
import { baskiPdfiDisaAktar, type BaskiDisaAktarimHizmetleri } from './baskiDisaAktarimi';
import { kayitIslevleriOlustur, type KayitHizmetleri } from './ciktiKaydi';
import { IlerlemeDeposu } from './disaAktarmaIlerlemesi';
import { MAKINE_YOK_NOTU, kesimHazirla, okunamayanNotu, stickerMakineGonderimi, type KesimAkisHizmetleri } from './kesimAkislari';

const yazi = new TextEncoder();
const oku = (b: Uint8Array) => new TextDecoder().decode(b);

const SAGA: KesimMakinesi = { id: 'saga-1', ad: 'Saga ICARO', tur: 'saga', bicim: 'dxf', barkod: false, barkodX: 0, barkodY: 0 };
const CUT: KesimAdayi = { ad: 'CutContour', tur: 'spot', sayfalar: [1, 2], taninan: 'kesim' };
const DIGER: KesimAdayi = { ad: 'Pantone 286', tur: 'spot', sayfalar: [1], taninan: null };

/** Ten labels two-up: five sheets of one face each. */
function etiketler(kesim: Record<string, unknown> | undefined, yama: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  return duzen(10, 85, 55, { mode: 'multi', pattern: 'unique', cols: 2, rows: 1, sw: 320, sh: 450, margin: 10, etiketIsi: true, ...(kesim ? { kesim } : {}), ...yama } as Partial<DuzenAyarlari>);
}

interface Ayar {
  adaylar?: KesimAdayi[];
  okunamayan?: number;
  makineler?: KesimMakinesi[];
  /** What the machine's folder does: take the files, or fail with the host's sentence. */
  klasor?: true | string;
  /** The DXF/PLT writer finds no cut line. */
  bosCizim?: boolean;
  her?: number;
  prova?: number;
  yaninaHatasi?: string;
}

function fakeKesim(a: Ayar, kayit: string[]): KesimAkisHizmetleri {
  return {
    adaylar: vi.fn(async () => a.adaylar ?? []),
    ayikla: vi.fn(async (b, secim, kip) => {
      kayit.push(`ayikla ${kip} ${secim.spot.join('+')}`);
      return { bytes: yazi.encode(`${kip}:${oku(b)}`), okunamayan: a.okunamayan ?? 0 };
    }),
    bosKopya: vi.fn(async (b) => yazi.encode(`bos:${oku(b)}`)),
    dosyalariUret: vi.fn(async (pdf, bicim: KesimBicimi, _secim, isaretler) => {
      kayit.push(`uret ${bicim} ${oku(pdf).split('\n')[0]} isaret ${isaretler.length}`);
      if (a.bosCizim) return [];
      const n = isaretler.length;
      return [{ ek: 'kesim', uzanti: bicim, bytes: yazi.encode(`${bicim}`), tabakalar: Array.from({ length: n }, (_, i) => i + 1) } as KesimCiktisi];
    }),
    isaretler: () => [],
    makineler: () => a.makineler ?? [SAGA],
    gonder: vi.fn(async (profil, dosyalar, taban) => {
      if (a.klasor !== undefined && a.klasor !== true) throw new Error(a.klasor);
      return dosyalar.map((d: { ek: string; uzanti: string }) => {
        const ad = `${taban}_${d.ek}.${d.uzanti}`;
        kayit.push(`gonder ${profil.id} ${ad}`);
        return ad;
      });
    }),
  };
}

function kur(c: DuzenAyarlari, a: Ayar = {}) {
  const kayit: string[] = [];
  const kaynak = yazi.encode('kaynak');
  const kaydedilen: string[] = [];
  const kh: KayitHizmetleri = {
    iskeletBilgisi: () => undefined,
    iskeletMi: () => false,
    iskeletliKaydet: async () => ({ saved: false }) as never,
    iskeletDoldur: async (b) => b,
    iskeletBoyutRaporunuEkle: (r) => r,
    pencereyleKaydet: async (_b, ad) => {
      kaydedilen.push(`pencere ${ad}`);
      return true;
    },
    saveExportInto: async (b, ad) => {
      kaydedilen.push(`klasor ${ad} ${oku(b).split('\n')[0]}`);
      return { saved: true };
    },
    saveExportYanina: async (b, ek, uzanti) => {
      if (a.yaninaHatasi) throw new Error(a.yaninaHatasi);
      kaydedilen.push(`yanina ${ek}.${uzanti} ${oku(b).split('\n')[0]}`);
      return { saved: true, ad: `Etiket_duzen_${ek}.${uzanti}` };
    },
    iskeletiDepoyaKaydet: async () => {
      throw new Error('kullanılmaz');
    },
    dosyadanKaynakOlustur: async () => {
      throw new Error('kullanılmaz');
    },
  };
  const montajlar: string[] = [];
  const kesim = fakeKesim(a, kayit);
  const h = {
    tabakaPdfiOlustur: async (_k: Uint8Array, _c: DuzenAyarlari, secili: readonly number[] | null, _h: null, _kit: unknown, _n: string[], _i: unknown, secenek: { icerik?: Uint8Array; kesimDosyasi?: boolean }) => {
      const tur = secenek.kesimDosyasi ? 'kesim' : 'baski';
      const icerik = secenek.icerik ? oku(secenek.icerik) : 'kaynak';
      montajlar.push(`${tur} ${secili === null ? '*' : secili.join(',')} ${icerik}`);
      return yazi.encode(`${tur}-pdf ${icerik}\n`);
    },
    iscilerleDisaAktar: async () => undefined,
    isciHatasiMi: () => false,
    isciyleDisaAktarilabilir: () => false,
    disaAktarimIsciSayisi: () => 0,
    pickExportFolder: async () => '/işler/Etiket',
    kayit: kayitIslevleriOlustur(kh, { id: 'is-1', ad: 'Etiket.pdf' }, kaynak),
    renkProfiliniAl: async () => null,
    yerlesikRenkProfili: async () => null,
    sistemBelleginiOku: async () => null,
    hataOlayiEkle: () => undefined,
    etkinlikIsaretle: () => () => undefined,
    gorevCubuguIlerlemesi: () => undefined,
    dikkatIste: () => undefined,
    saat: () => 0,
    cekirdek: () => 4,
    cihazBellegiGb: () => undefined,
    gorunur: () => false,
    birak: async () => undefined,
    sayfaAdresi: () => 'app://velmarquin/',
    kesim,
  } as unknown as BaskiDisaAktarimHizmetleri;
  const asamalar: (string | null)[] = [];
  const toastlar: string[] = [];
  const notlar: string[][] = [];
  const hatalar: string[] = [];
  const d = {
    mesgul: () => undefined,
    asama: (m: string | null) => void asamalar.push(m),
    ilerleme: new IlerlemeDeposu(),
    bildir: (m: string) => void toastlar.push(m),
    notlariGoster: (n: string[]) => void notlar.push(n),
    hatayiGoster: (m: string) => void hatalar.push(m),
    sonKayit: () => undefined,
  };
  const calistir = () =>
    baskiPdfiDisaAktar(
      {
        is: { id: 'is-1', ad: 'Etiket.pdf' },
        kaynak,
        kaynakBoyutu: 100,
        sayfaSayisi: 10,
        c,
        yuzler: buildSheetFaces(c),
        tercihler: { pdfx4: false, boyutKucult: false, saydamUyum: false, karisimCmyk: false, yaziTipiGom: false },
        her: a.her ?? 0,
        prova: a.prova ?? 0,
        rgb: null,
      },
      d,
      h,
    );
  return { calistir, kayit, kaydedilen, montajlar, asamalar, toastlar, notlar, hatalar, kesim };
}

describe('cut preparation', () => {
  const bos = () => [] as string[];
  test.each<[string, Record<string, unknown> | undefined, KesimAdayi[], string[], { baski?: string; kesim?: string }]>([
    ['no cut settings: the lines stay, nothing is made', undefined, [CUT], [], {}],
    ['a separate file: taken out of the print, the cut-only content made', { ayriDosya: true }, [CUT], ['ayikla cikar CutContour', 'ayikla yalniz CutContour'], { baski: 'cikar:kaynak', kesim: 'yalniz:kaynak' }],
    ['a separate file kept in the print: only the cut-only content', { ayriDosya: true, baskida: 'kalsin' }, [CUT], ['ayikla yalniz CutContour'], { kesim: 'yalniz:kaynak' }],
    ['no separate file but "cikar": only the print content', { baskida: 'cikar' }, [CUT], ['ayikla cikar CutContour'], { baski: 'cikar:kaynak' }],
    ['a machine on this computer needs a cut PDF', { makine: 'saga-1' }, [CUT], ['ayikla yalniz CutContour'], { kesim: 'yalniz:kaynak' }],
    ['a machine that is not on this computer needs none', { makine: 'silindi' }, [CUT], [], {}],
    ['"yok" selects nothing', { ayriDosya: true, secim: 'yok' }, [CUT], [], {}],
    ['an unrecognised spot alone selects nothing', { ayriDosya: true }, [DIGER], [], {}],
    ['the chosen unrecognised spot is cut', { ayriDosya: true, secim: { tur: 'spot', ad: 'Pantone 286' } }, [CUT, DIGER], ['ayikla cikar Pantone 286', 'ayikla yalniz Pantone 286'], { baski: 'cikar:kaynak', kesim: 'yalniz:kaynak' }],
  ])('%s', async (_ad, kesim, adaylar, beklenen, icerik) => {
    const kayit: string[] = [];
    const h = fakeKesim({ adaylar }, kayit);
    const r = await kesimHazirla(yazi.encode('kaynak'), etiketler(kesim), h, bos(), () => undefined);
    expect(kayit).toEqual(beklenen);
    expect(r.baskiIcerigi && oku(r.baskiIcerigi)).toBe(icerik.baski);
    expect(r.kesimIcerigi && oku(r.kesimIcerigi)).toBe(icerik.kesim);
  });

  test('automatic die lines: the blade spots, the print untouched, emptied pages for the cut PDF', async () => {
    const kayit: string[] = [];
    const h = fakeKesim({ adaylar: [CUT] }, kayit);
    const r = await kesimHazirla(yazi.encode('kaynak'), etiketler({ otomatik: { kose: 2, bicak: 'yarimTam' }, ayriDosya: true }), h, [], () => undefined);
    expect(r.secim).toEqual({ spot: ['KissCut', 'ThruCut'], katman: [] });
    expect(h.adaylar).not.toHaveBeenCalled();
    expect(r.baskiIcerigi).toBeUndefined();
    expect(r.kesimIcerigi && oku(r.kesimIcerigi)).toBe('bos:kaynak');
  });

  test('unreadable streams: one note, from the "cikar" pass', async () => {
    const notlar: string[] = [];
    const asama: string[] = [];
    await kesimHazirla(yazi.encode('kaynak'), etiketler({ ayriDosya: true }), fakeKesim({ adaylar: [CUT], okunamayan: 3 }, []), notlar, (m) => asama.push(m));
    expect(notlar).toEqual([okunamayanNotu(3)]);
    expect(notlar[0]).toBe("PDF'teki 3 içerik akışı okunamadı; oradaki kesim çizgisi ayıklanamadı. Kesim ve baskı PDF'ini kontrol et.");
    expect(asama).toEqual(['Kesim çizgisi ayıklanıyor…']);
  });
});

describe('cut files in the print export', () => {
  test('a DXF beside the print file and the machine folder, both in the toast', async () => {
    const k = kur(etiketler({ ayriDosya: true, bicim: 'dxf', makine: 'saga-1' }), { adaylar: [CUT] });
    await k.calistir();
    expect(k.hatalar).toEqual([]);
    expect(k.montajlar).toEqual(['baski 0,1,2,3,4 cikar:kaynak', 'kesim * yalniz:kaynak']);
    expect(k.kaydedilen).toEqual(['pencere Etiket_duzen.pdf', 'yanina kesim.dxf dxf']);
    expect(k.kayit.filter((s) => s.startsWith('gonder'))).toEqual(['gonder saga-1 Etiket_kesim.dxf']);
    expect(k.toastlar).toEqual([
      '5 yüzlü PDF hazır. Kesim dosyası (DXF) de kaydedildi: Etiket_duzen_kesim.dxf Kesim dosyası Saga ICARO klasörüne gönderildi: Etiket_kesim.dxf',
    ]);
    expect(k.asamalar).toEqual([
      'PDF hazırlanıyor…',
      'Kesim çizgisi ayıklanıyor…',
      'PDF hazırlanıyor…',
      'Kaydetme penceresi açık…',
      'Kesim dosyası (DXF) hazırlanıyor…',
      'Kesim dosyası Saga ICARO klasörüne gönderiliyor…',
      null,
    ]);
    expect(k.notlar).toEqual([]);
  });

  test('a PDF cut file is the cut PDF itself, made once for the beside file and the machine', async () => {
    const pdfMakine = { ...SAGA, id: 'summa', ad: 'Summa', tur: 'summa' as const, bicim: 'pdf' as const };
    const k = kur(etiketler({ ayriDosya: true, makine: 'summa' }), { adaylar: [CUT], makineler: [pdfMakine] });
    await k.calistir();
    expect(k.montajlar.filter((m) => m.startsWith('kesim'))).toEqual(['kesim * yalniz:kaynak']);
    expect(k.kaydedilen).toEqual(['pencere Etiket_duzen.pdf', 'yanina kesim.pdf kesim-pdf yalniz:kaynak']);
    expect(k.toastlar[0]).toContain("Kesim PDF'i de kaydedildi: Etiket_duzen_kesim.pdf");
    expect(k.toastlar[0]).toContain('Kesim dosyası Summa klasörüne gönderildi: Etiket_kesim.pdf');
  });

  test('a proof sends "{base}_prova" with the proof faces only', async () => {
    const k = kur(etiketler({ makine: 'saga-1' }), { adaylar: [CUT], prova: 2 });
    await k.calistir();
    expect(k.montajlar).toEqual(['baski 0,1 kaynak', 'kesim 0,1 yalniz:kaynak']);
    expect(k.kayit.filter((s) => s.startsWith('gonder'))).toEqual(['gonder saga-1 Etiket_prova_kesim.dxf']);
  });

  test('split parts: cut files named after each part in the folder, each part sent, the toast counts them', async () => {
    const k = kur(etiketler({ ayriDosya: true, bicim: 'dxf', makine: 'saga-1' }), { adaylar: [CUT], her: 2 });
    await k.calistir();
    expect(k.kaydedilen).toEqual([
      'klasor Etiket_bolum-1.pdf baski-pdf cikar:kaynak',
      'klasor Etiket_bolum-1_kesim.dxf dxf',
      'klasor Etiket_bolum-2.pdf baski-pdf cikar:kaynak',
      'klasor Etiket_bolum-2_kesim.dxf dxf',
      'klasor Etiket_bolum-3.pdf baski-pdf cikar:kaynak',
      'klasor Etiket_bolum-3_kesim.dxf dxf',
    ]);
    // The cut PDF cache is emptied after each part: one cut assembly per part.
    expect(k.montajlar.filter((m) => m.startsWith('kesim'))).toEqual(['kesim 0,1 yalniz:kaynak', 'kesim 2,3 yalniz:kaynak', 'kesim 4 yalniz:kaynak']);
    expect(k.toastlar.at(-1)).toBe(
      '3 bölüm kaydedildi (+ 3 kesim dosyası, DXF) → /işler/Etiket. 3 kesim dosyası Saga ICARO klasörüne gönderildi: Etiket_bolum-1_kesim.dxf, Etiket_bolum-2_kesim.dxf, Etiket_bolum-3_kesim.dxf',
    );
  });

  test.each<[string, Record<string, unknown>, Ayar, string[], RegExp]>([
    ['a machine without cut lines in the source', { makine: 'saga-1' }, { adaylar: [] }, ['Kesim çizgisi bulunamadı; Saga ICARO klasörüne kesim dosyası gönderilmedi.'], /^5 yüzlü PDF hazır\.$/],
    ['a machine deleted in the settings', { makine: 'saga-1' }, { adaylar: [CUT], makineler: [] }, [MAKINE_YOK_NOTU], /^5 yüzlü PDF hazır\.$/],
    [
      'the hot folder is gone',
      { makine: 'saga-1' },
      { adaylar: [CUT], klasor: 'Kesim klasörü bulunamadı: /tmp/yok' },
      ['Kesim dosyası Saga ICARO klasörüne gönderilemedi: Kesim klasörü bulunamadı: /tmp/yok'],
      /^5 yüzlü PDF hazır\.$/,
    ],
    ['the DXF writer reads no cut line', { ayriDosya: true, bicim: 'dxf' }, { adaylar: [CUT], bosCizim: true }, ["Kesim PDF'inde kesim çizgisi okunamadı; DXF kesim dosyası yazılmadı."], /^5 yüzlü PDF hazır\.$/],
    ['the beside save fails', { ayriDosya: true }, { adaylar: [CUT], yaninaHatasi: 'Disk dolu.' }, ['Kesim dosyası kaydedilemedi: Disk dolu.'], /^5 yüzlü PDF hazır\.$/],
  ])('%s: the print PDF is saved, the problem is a note', async (_ad, kesim, a, notlar, toast) => {
    const k = kur(etiketler(kesim), a);
    await k.calistir();
    expect(k.hatalar).toEqual([]);
    expect(k.kaydedilen[0]).toBe('pencere Etiket_duzen.pdf');
    expect(k.notlar).toEqual([notlar]);
    expect(k.toastlar[0]).toMatch(toast);
  });

});

describe('the sticker export to the machine', () => {
  const uret = async (bicim: KesimBicimi) => [{ ek: 'kesim', uzanti: bicim, bytes: yazi.encode(bicim), tabakalar: [1] } as KesimCiktisi];
  test.each<[string, Record<string, unknown> | undefined, KesimMakinesi[], string, string[]]>([
    ['no machine: nothing', undefined, [SAGA], '', []],
    ['the machine takes its own format', { makine: 'saga-1', bicim: 'pdf' }, [SAGA], 'Kesim dosyası Saga ICARO klasörüne gönderildi: Sticker_prova_kesim.dxf', []],
    ['a machine not on this computer', { makine: 'saga-1' }, [], '', [MAKINE_YOK_NOTU]],
  ])('%s', async (_ad, kesim, makineler, metin, notlar) => {
    const n: string[] = [];
    const gonder = stickerMakineGonderimi(etiketler(kesim), fakeKesim({ makineler }, []));
    expect(await gonder('Sticker_prova', n, uret)).toBe(metin);
    expect(n).toEqual(notlar);
  });
});

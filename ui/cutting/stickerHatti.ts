// One run of the sticker pipeline: every image page of the job is rendered to a raster, traced in
// the sticker workers and the traces nested onto the sheets. The run reads its surroundings through
// one object (the renderer, the workers, the nesting worker, the clock), so that tests drive it with
// stand-ins; the view-layer hook (useStickerDizimi) starts, supersedes and aborts runs.

import type { DikdortgenAlan, DizimGirdisi, DizimSonucu } from './dizimGeometri';
import type { Kayma } from './dizimDenetimi';
import { DIZIM_IPTAL_METNI } from './dizimIscisi';
import {
  dizimGirdisiAnahtari,
  dizimGirdisiHazirla,
  konturSecenekleriniKur,
  stickerOfsetleri,
  zeminSeciminiUygula,
  type StickerAyarlari,
  type StickerOgeleri,
} from './stickerAyarlari';
import { beyazKenarUyarisi, izAnahtari, rasterBoyu, type BicakIzi, type BicakIziIstegi, type Olcu } from './stickerIzi';
import { kaynakKimligi, stickerOnbellekleri, type DizimKaydi, type OnizlemeKaydi, type RasterKaydi } from './stickerOnbellekleri';

export type StickerAsamasi = 'bekliyor' | 'resim' | 'iz' | 'dizim' | 'hazir' | 'hata';

export interface StickerResmi {
  sayfa: number;
  /** Natural size, mm. */
  dogal: Olcu;
  onizleme: string;
  iz: BicakIzi;
  izAnahtari: string;
}

export interface DizimOzeti {
  adet: number;
  tabaka: number;
}

export interface StickerGosterimi {
  resimler: Record<number, StickerResmi>;
  sonuc: DizimSonucu;
  girdi: DizimGirdisi;
  enKisaAralik: number;
  ihlaller: string[];
  karsilastirma?: { siki: DizimOzeti; izgara: DizimOzeti };
  kaymalar?: Kayma[];
  /** The layout cache key of this layout. */
  anahtar: string;
  /** Every input the layout was made from except the alignment (see `stickerGirdiImzasi`). */
  imza: string;
}

export interface StickerDurumu {
  asama: StickerAsamasi;
  oran: number | null;
  yazi: string;
  hata: string;
  gosterim: StickerGosterimi | null;
}

/** An image record of the job: file name and pixel size. */
export interface StickerKaynagiKaydi {
  ad?: string;
  px?: [number, number];
}

export interface StickerGirdisi {
  etkin: boolean;
  isId: string;
  kaynak: Uint8Array | null;
  /** Distinct page numbers of the job's page order that exist in the source, in order. */
  sayfalar: readonly number[];
  ayar: StickerAyarlari;
  ogeler: StickerOgeleri;
  kaynaklar: Readonly<Record<string, StickerKaynagiKaydi>>;
  tabaka: Olcu;
  yasakAlanlar: readonly (DikdortgenAlan & { ad?: string })[];
}

export interface CizimSonucu {
  raster?: RasterKaydi;
  onizleme?: OnizlemeKaydi;
}

export interface StickerHattiHizmetleri {
  /** The page's size at scale 1, mm. */
  sayfaOlcusu(bytes: Uint8Array, sayfa: number): Promise<Olcu>;
  /** Renders the page with its longer side at `boy` px: the raster, the preview, or both. */
  sayfayiCiz(bytes: Uint8Array, sayfa: number, boy: number, istenen: { raster: boolean; onizleme: boolean }): Promise<CizimSonucu>;
  /** Makes the pool when needed; answers the number of workers traces run in. */
  isciAdedi(): Promise<number>;
  bicakIziIste(istek: BicakIziIstegi): Promise<BicakIzi>;
  diz(girdi: DizimGirdisi, s: { ilerleme: (oran: number) => void; iptal: AbortSignal }): Promise<{ sonuc: DizimSonucu; denetim: { enKisaAralik: number; ihlaller: string[] } }>;
  ozet(girdi: DizimGirdisi, s: { iptal: AbortSignal }): Promise<DizimOzeti>;
  saat(): number;
}

export const BASLANGIC_DURUMU: StickerDurumu = { asama: 'bekliyor', oran: null, yazi: 'Hazırlanıyor…', hata: '', gosterim: null };
export const DIZIM_YAPILAMADI = 'Sticker dizimi yapılamadı.';
export const DIZILECEK_RESIM_YOK = 'Dizilecek resim yok.';
const ILERLEME_ARALIGI_MS = 400;
const ONIZLEME_PX = 800;
const SAYFA_DONGUSU = 3;

/** The key of every input of a run except the alignment: two equal keys give the same layout. */
export function stickerGirdiImzasi(g: Omit<StickerGirdisi, 'etkin'>): string {
  const { hizala: _h, ...ayar } = g.ayar;
  const kaynaklar = g.sayfalar.map((s) => g.kaynaklar[String(s)]?.px ?? null);
  const ogeler = g.sayfalar.map((s) => g.ogeler[String(s)] ?? null);
  return JSON.stringify([
    g.kaynak ? kaynakKimligi(g.kaynak) : null,
    g.sayfalar,
    ayar,
    ogeler,
    kaynaklar,
    [g.tabaka.w, g.tabaka.h],
    g.yasakAlanlar.map((r) => [r.x, r.y, r.w, r.h]),
  ]);
}

/**
 * The state as it holds for the inputs `imza`: a finished layout made from other inputs (in the
 * wait before the rerun starts) is not ready any more, though it stays on screen until the rerun
 * ends; without this the old summary reads as the answer to the change just made.
 */
export function guncelDurum(d: StickerDurumu, imza: string): StickerDurumu {
  if (d.asama !== 'hazir' || !d.gosterim || d.gosterim.imza === imza) return d;
  return { ...d, asama: 'bekliyor', oran: null, yazi: BASLANGIC_DURUMU.yazi };
}

export function iptalMi(e: unknown): boolean {
  return (e as { name?: string })?.name === 'AbortError' || (e instanceof Error && e.message === DIZIM_IPTAL_METNI);
}

function iptalHatasi(): Error {
  const e = new Error(DIZIM_IPTAL_METNI);
  e.name = 'AbortError';
  return e;
}

function hataDurumu(metin: string): StickerDurumu {
  return { asama: 'hata', oran: null, yazi: '', hata: metin, gosterim: null };
}

/** The same input with the other layout shape. */
export function digerSekil(girdi: DizimGirdisi): DizimGirdisi {
  if (girdi.dizimSekli === 'izgara') {
    const { dizimSekli: _d, ...siki } = girdi;
    return siki;
  }
  return { ...girdi, dizimSekli: 'izgara' };
}

/** A semaphore: `al` waits for a free slot; `birak` frees one; `kapat` releases every waiter. */
class Yuvalar {
  private serbest: number;
  private bekleyenler: (() => void)[] = [];
  constructor(n: number) {
    this.serbest = n;
  }
  al(): Promise<void> {
    if (this.serbest > 0) {
      this.serbest--;
      return Promise.resolve();
    }
    return new Promise((coz) => this.bekleyenler.push(coz));
  }
  birak(): void {
    const s = this.bekleyenler.shift();
    if (s) s();
    else this.serbest++;
  }
  kapat(): void {
    const l = this.bekleyenler;
    this.bekleyenler = [];
    this.serbest = Infinity;
    for (const s of l) s();
  }
}

export interface CalismaGeriCagrilari {
  /** A new state of this run (never called after the abort). */
  yaz(d: StickerDurumu): void;
  /** The other shape's summary came later, for the layout of this key. */
  karsilastirma?(anahtar: string, k: { siki: DizimOzeti; izgara: DizimOzeti }): void;
}

/** One run; ends without writing when aborted. */
export async function stickerDiziminiCalistir(g: StickerGirdisi, h: StickerHattiHizmetleri, iptal: AbortSignal, geri: CalismaGeriCagrilari): Promise<void> {
  const yaz = (d: StickerDurumu) => {
    if (!iptal.aborted) geri.yaz(d);
  };
  const { ayar } = g;
  const uyari = beyazKenarUyarisi(ayar.enBuyuk, ayar.beyazKenar, ayar.bicakIceri);
  if (uyari) return yaz(hataDurumu(uyari.metin));
  if (!g.kaynak || g.sayfalar.length === 0) return yaz(hataDurumu(DIZILECEK_RESIM_YOK));
  const kaynak = g.kaynak;
  const imza = stickerGirdiImzasi(g);
  const N = g.sayfalar.length;
  const o = stickerOnbellekleri;
  const kimlik = kaynakKimligi(kaynak);
  const ofset = stickerOfsetleri(ayar);
  const kontur = konturSecenekleriniKur(ayar);

  let sonYazim = -Infinity;
  const ilerle = (asama: 'resim' | 'iz', i: number) => {
    const oran = i / N;
    const ara = oran > 0 && oran < 1;
    const simdi = h.saat();
    if (ara && simdi - sonYazim < ILERLEME_ARALIGI_MS) return;
    sonYazim = simdi;
    const yazi = asama === 'resim' ? `Resimler hazırlanıyor (${i} / ${N})…` : `Bıçak izleri çıkarılıyor (${i} / ${N})…`;
    yaz({ asama, oran, yazi, hata: '', gosterim: null });
  };

  try {
    yaz({ asama: 'resim', oran: 0, yazi: `Resimler hazırlanıyor (0 / ${N})…`, hata: '', gosterim: null });
    const yuvalar = new Yuvalar(2 * Math.max(1, await h.isciAdedi()));
    const sonuclar = new Map<number, StickerResmi>();
    let sira = 0;
    let cizilen = 0;
    let izlenen = 0;
    let hata: unknown = null;
    const dur = () => hata !== null || iptal.aborted;
    const basarisiz = (e: unknown) => {
      if (hata === null) hata = e ?? new Error(DIZIM_YAPILAMADI);
      yuvalar.kapat();
    };
    // Traces handed to the workers, awaited once every page is rendered.
    const izSozleri: Promise<void>[] = [];

    const sayfaIsle = async (sayfa: number) => {
      const onek = `${kimlik}|${sayfa}`;
      let dogal = o.sayfaOlculeri.get(onek);
      if (!dogal) {
        dogal = await h.sayfaOlcusu(kaynak, sayfa);
        o.sayfaOlculeri.set(onek, dogal);
      }
      if (dur()) return;
      const px = g.kaynaklar[String(sayfa)]?.px;
      const boy = rasterBoyu(dogal, ayar.enBuyuk, px ? Math.max(px[0], px[1]) : 0);
      const istek: Omit<BicakIziIstegi, 'resim'> = {
        dogal,
        kontur: zeminSeciminiUygula(kontur, g.ogeler[String(sayfa)]?.zemin),
        enBuyuk: ayar.enBuyuk,
        donmeIzni: true,
        tasma: ofset.tasma,
        ...(ofset.beyaz !== undefined ? { beyaz: ofset.beyaz } : {}),
        ...(ofset.tamKesim > 0 ? { tamKesim: ofset.tamKesim } : {}),
      };
      const izAnah = izAnahtari(onek, boy, istek as BicakIziIstegi);
      const hazirIz = o.izler.get(izAnah);
      const hazirOnizleme = o.onizlemeler.get(onek);
      if (hazirIz && hazirOnizleme) {
        sonuclar.set(sayfa, { sayfa, dogal, onizleme: hazirOnizleme.adres, iz: hazirIz, izAnahtari: izAnah });
        ilerle('resim', ++cizilen);
        ilerle('iz', ++izlenen);
        return;
      }
      await yuvalar.al();
      // A page keeps its slot until its trace is back; the trace runs in a worker while this loop
      // renders its next page, so that rendering and tracing overlap up to the slots' limit.
      let izeDevredildi = false;
      try {
        if (dur()) return;
        const rasterAnahtari = `${onek}|${boy}`;
        let raster = hazirIz ? undefined : o.rasterler.get(rasterAnahtari);
        let onizleme = hazirOnizleme;
        if (!hazirIz && !raster) {
          const c = await h.sayfayiCiz(kaynak, sayfa, boy, { raster: true, onizleme: !onizleme });
          raster = c.raster;
          if (!raster) throw new Error('Resim çizilemedi (tuval açılamadı).');
          o.rasterler.set(rasterAnahtari, raster);
          if (c.onizleme) o.onizlemeler.set(onek, (onizleme = c.onizleme));
        }
        if (!onizleme) {
          if (dur()) return;
          const c = await h.sayfayiCiz(kaynak, sayfa, Math.min(boy, ONIZLEME_PX), { raster: false, onizleme: true });
          if (!c.onizleme) throw new Error('Önizleme üretilemedi.');
          o.onizlemeler.set(onek, (onizleme = c.onizleme));
        }
        if (dur()) return;
        ilerle('resim', ++cizilen);
        const bitir = (iz: BicakIzi) => {
          ilerle('iz', ++izlenen);
          sonuclar.set(sayfa, { sayfa, dogal, onizleme: onizleme!.adres, iz, izAnahtari: izAnah });
        };
        if (hazirIz) {
          bitir(hazirIz);
          return;
        }
        const r = raster!;
        izeDevredildi = true;
        izSozleri.push(
          (async () => {
            try {
              const iz = await h.bicakIziIste({ ...istek, resim: { rgba: r.rgba, genislik: r.genislik, yukseklik: r.yukseklik } });
              o.izler.set(izAnah, iz);
              if (!dur()) bitir(iz);
            } catch (e) {
              basarisiz(e);
            } finally {
              yuvalar.birak();
            }
          })(),
        );
      } finally {
        if (!izeDevredildi) yuvalar.birak();
      }
    };

    const dongu = async () => {
      while (!dur() && sira < N) {
        const sayfa = g.sayfalar[sira++];
        try {
          await sayfaIsle(sayfa);
        } catch (e) {
          basarisiz(e);
        }
      }
    };
    await Promise.all(Array.from({ length: Math.min(SAYFA_DONGUSU, N) }, dongu));
    await Promise.all(izSozleri);
    if (iptal.aborted) return;
    if (hata !== null) throw hata;

    const resimler: Record<number, StickerResmi> = {};
    const izler = new Map<number, BicakIzi>();
    const izAnahtarlari: Record<string, string> = {};
    for (const s of g.sayfalar) {
      const r = sonuclar.get(s)!;
      if (r.iz.olcuHatasi) return yaz(hataDurumu(r.iz.olcuHatasi));
      resimler[s] = r;
      izler.set(s, r.iz);
      izAnahtarlari['s' + s] = r.izAnahtari;
    }

    const girdi = dizimGirdisiHazirla(izler, ayar, g.ogeler, g.tabaka, g.yasakAlanlar);
    const anahtar = dizimGirdisiAnahtari(girdi, izAnahtarlari);
    let kayit: DizimKaydi | undefined = o.dizimler.get(anahtar);
    if (!kayit) {
      if (girdi.ogeler.length === 0) {
        kayit = { sonuc: { yerlesimler: [], tabakalar: [], sigmayanlar: [], hucre: 0, sureMs: 0 }, enKisaAralik: Infinity, ihlaller: [] };
      } else {
        yaz({ asama: 'dizim', oran: null, yazi: 'Tabakaya diziliyor…', hata: '', gosterim: null });
        const r = await h.diz(girdi, {
          iptal,
          ilerleme: (oran) => yaz({ asama: 'dizim', oran, yazi: `Tabakaya diziliyor (%${Math.round(oran * 100)})…`, hata: '', gosterim: null }),
        });
        if (iptal.aborted) return;
        kayit = { sonuc: r.sonuc, enKisaAralik: r.denetim.enKisaAralik, ihlaller: r.denetim.ihlaller };
      }
      o.dizimler.set(anahtar, kayit);
      o.ozetler.set(anahtar, { adet: kayit.sonuc.yerlesimler.length, tabaka: kayit.sonuc.tabakalar.length });
    }

    const gosterim: StickerGosterimi = { resimler, sonuc: kayit.sonuc, girdi, enKisaAralik: kayit.enKisaAralik, ihlaller: kayit.ihlaller, anahtar, imza };
    const bu = { adet: kayit.sonuc.yerlesimler.length, tabaka: kayit.sonuc.tabakalar.length };
    const izgaraMi = girdi.dizimSekli === 'izgara';
    const diger = digerSekil(girdi);
    const digerAnahtar = dizimGirdisiAnahtari(diger, izAnahtarlari);
    const bilinen = o.ozetler.get(digerAnahtar) ?? ozetOf(o.dizimler.get(digerAnahtar));
    const eslestir = (d: DizimOzeti) => (izgaraMi ? { siki: d, izgara: bu } : { siki: bu, izgara: d });
    if (bilinen && girdi.ogeler.length > 0) gosterim.karsilastirma = eslestir(bilinen);
    yaz({ asama: 'hazir', oran: 1, yazi: '', hata: '', gosterim });

    if (!bilinen && girdi.ogeler.length > 0) {
      void h.ozet(diger, { iptal }).then(
        (d) => {
          o.ozetler.set(digerAnahtar, d);
          if (!iptal.aborted) geri.karsilastirma?.(anahtar, eslestir(d));
        },
        () => undefined,
      );
    }
  } catch (e) {
    if (iptal.aborted || iptalMi(e)) return;
    yaz(hataDurumu(e instanceof Error && e.message ? e.message : DIZIM_YAPILAMADI));
  }
}

function ozetOf(k: DizimKaydi | undefined): DizimOzeti | undefined {
  return k ? { adet: k.sonuc.yerlesimler.length, tabaka: k.sonuc.tabakalar.length } : undefined;
}

/** The sentence that refuses an export of the shown layout, or null when it may go. */
export function stickerHazirlikMetni(d: StickerDurumu, ayar: StickerAyarlari, guncelImza: string): string | null {
  const uyari = beyazKenarUyarisi(ayar.enBuyuk, ayar.beyazKenar, ayar.bicakIceri);
  if (uyari) return uyari.metin;
  if (d.asama === 'hata') return d.hata || DIZIM_YAPILAMADI;
  // A layout made from other inputs (the 200 ms before a rerun starts, or the rerun itself) would
  // put stickers where the new marks go.
  if (d.asama !== 'hazir' || !d.gosterim || d.gosterim.imza !== guncelImza) return 'Sticker dizimi hesaplanıyor; bitince yeniden dene.';
  if (d.gosterim.sonuc.yerlesimler.length === 0) return 'Tabakaya hiç sticker yerleşmedi: adet gir ya da "Tabakayı doldur"u aç.';
  return null;
}

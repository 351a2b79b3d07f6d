// The cut side of the print export: which cut lines the job's file holds, the print content
// without them, the cut-only content, the cut files of a set of faces (PDF, DXF, PLT) and the
// sending of cut files to the hot folder of the job's cutting machine. Every problem here becomes
// a note: the print file is already saved when the cut files are made.

import { bicakSpotlari } from '../cutting/bicakIzi';
import type { KesimAdayi } from '../cutting/kesimSecimi';
import { baskidaKesimKipi, kesimSecimiBosMu, secilenKesimCizgileri, type CozulmusKesimSecimi, type KesimSecimAyari } from '../cutting/kesimSecimi';
import { kesimBicimiAdlari, type KesimBicimi, type KesimCiktisi } from '../cutting/kesimDosyalari';
import type { Nokta } from '../cutting/kesimCizimi';
import type { IsaretCokgeni } from '../cutting/kesimDosyasiIsaretleri';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { makineGirenKenari, type KesimMakinesi } from '../imposition/kesimMakineleri';
import type { TabakaYuzu } from '../imposition/tabaka';
import { kesimeGonderildiIletisi } from '../shell/kopru/kesimGonderimi';

/** The cutting room's functions the export calls (fakes in tests). */
export interface KesimAkisHizmetleri {
  adaylar(bytes: Uint8Array): Promise<KesimAdayi[]>;
  ayikla(bytes: Uint8Array, secim: CozulmusKesimSecimi, kip: 'cikar' | 'yalniz'): Promise<{ bytes: Uint8Array; okunamayan: number }>;
  bosKopya(bytes: Uint8Array): Promise<Uint8Array>;
  dosyalariUret(kesimPdf: Uint8Array, bicim: KesimBicimi, secim: CozulmusKesimSecimi, isaretler: readonly (readonly Nokta[][])[], giren: 'ust' | 'alt'): Promise<KesimCiktisi[]>;
  isaretler(c: DuzenAyarlari, yuz: TabakaYuzu): IsaretCokgeni[];
  /** The cutting-machine profiles of this computer. */
  makineler(): readonly KesimMakinesi[];
  /** Sends the files into the machine's hot folder; the names the host gave them. */
  gonder(profil: KesimMakinesi, dosyalar: readonly { ek: string; uzanti: string; bytes: Uint8Array }[], taban: string): Promise<string[]>;
}

export interface KesimAyari extends KesimSecimAyari {
  makine?: unknown;
  bicim?: unknown;
  otomatik?: { bicak?: unknown; [alan: string]: unknown };
}

export function kesimAyari(c: DuzenAyarlari): KesimAyari | undefined {
  const k = c.kesim as unknown;
  return k && typeof k === 'object' ? (k as KesimAyari) : undefined;
}

export function kesimBicimi(ayar: KesimAyari | undefined): KesimBicimi {
  return ayar?.bicim === 'dxf' || ayar?.bicim === 'plt' ? ayar.bicim : 'pdf';
}

/** A label job with a layout whose die lines the program draws. */
export function otomatikBicakMi(c: DuzenAyarlari): boolean {
  return c.etiketIsi === true && c.mode !== 'none' && !!kesimAyari(c)?.otomatik;
}

/** What the cut preparation of a run decided. */
export interface KesimHazirligi {
  secim: CozulmusKesimSecimi;
  /** A separate cut file is saved beside the print file. */
  ayriDosya: boolean;
  /** The print content without the cut lines, when they are taken out. */
  baskiIcerigi?: Uint8Array;
  /** The content the cut PDF is assembled from (only the cut lines, or emptied pages). */
  kesimIcerigi?: Uint8Array;
  bicim: KesimBicimi;
  /** The job's machine id and its profile on this computer (null: the id names none). */
  makineId?: string;
  makine?: KesimMakinesi | null;
}

export const KESIM_AYIKLANIYOR = 'Kesim çizgisi ayıklanıyor…';

export function okunamayanNotu(n: number): string {
  return `PDF'teki ${n} içerik akışı okunamadı; oradaki kesim çizgisi ayıklanamadı. Kesim ve baskı PDF'ini kontrol et.`;
}

/**
 * The cut selection and the contents a run needs: the blade's spot colours for automatic die
 * lines, else the chosen candidates of the source; the print content without the cut lines when
 * they are taken out of the print, and the cut-only content when a cut PDF is needed.
 */
export async function kesimHazirla(
  kaynak: Uint8Array,
  c: DuzenAyarlari,
  h: KesimAkisHizmetleri,
  notlar: string[],
  asama: (metin: string) => void,
): Promise<KesimHazirligi> {
  const ayar = kesimAyari(c);
  const makineId = typeof ayar?.makine === 'string' && ayar.makine ? ayar.makine : undefined;
  const makine = makineId ? (h.makineler().find((m) => m.id === makineId) ?? null) : undefined;
  const bicim = kesimBicimi(ayar);
  const otomatik = otomatikBicakMi(c);
  const secim: CozulmusKesimSecimi = otomatik
    ? { spot: bicakSpotlari(ayar?.otomatik?.bicak), katman: [] }
    : secilenKesimCizgileri(await h.adaylar(kaynak), ayar);
  const bos = kesimSecimiBosMu(secim);
  const ayriDosya = !bos && ayar?.ayriDosya === true;
  const kesimPdfiGerekli = ayriDosya || (!bos && !!makine);
  const sonuc: KesimHazirligi = { secim, ayriDosya, bicim, ...(makineId ? { makineId, makine: makine ?? null } : {}) };
  if (otomatik) {
    if (kesimPdfiGerekli) sonuc.kesimIcerigi = await h.bosKopya(kaynak);
    return sonuc;
  }
  const cikar = !bos && baskidaKesimKipi(ayar) === 'cikar';
  if (bos || (!kesimPdfiGerekli && !cikar)) return sonuc;
  asama(KESIM_AYIKLANIYOR);
  let okunamayan: number | undefined;
  if (cikar) {
    const r = await h.ayikla(kaynak, secim, 'cikar');
    sonuc.baskiIcerigi = r.bytes;
    okunamayan = r.okunamayan;
  }
  if (kesimPdfiGerekli) {
    const r = await h.ayikla(kaynak, secim, 'yalniz');
    sonuc.kesimIcerigi = r.bytes;
    okunamayan ??= r.okunamayan;
  }
  if (okunamayan) notlar.push(okunamayanNotu(okunamayan));
  return sonuc;
}

export function kesimOkunamadiNotu(bicim: KesimBicimi): string {
  return `Kesim PDF'inde kesim çizgisi okunamadı; ${kesimBicimiAdlari[bicim]} kesim dosyası yazılmadı.`;
}

/** Makes the cut PDF of a set of faces (assembly with the cut-only content). */
export type KesimPdfiYapici = (yuzler: readonly number[] | null) => Promise<Uint8Array>;

/**
 * The cut PDFs of one run, made once per face set (key: the face indices, or "*" for all);
 * `bosalt` empties the cache after each split part.
 */
export class KesimPdfleri {
  private readonly onbellek = new Map<string, Promise<Uint8Array>>();
  constructor(private readonly yap: KesimPdfiYapici) {}
  al(yuzler: readonly number[] | null): Promise<Uint8Array> {
    const anahtar = yuzler ? yuzler.join(',') : '*';
    let p = this.onbellek.get(anahtar);
    if (!p) {
      p = this.yap(yuzler);
      this.onbellek.set(anahtar, p);
    }
    return p;
  }
  bosalt(): void {
    this.onbellek.clear();
  }
}

/**
 * The cut files of a set of faces (all when none are given) in the format: the cut PDF itself,
 * or one DXF / PLT per group of faces with the same cut drawing; sheet numbers in `tabakalar`.
 */
export async function kesimDosyalariniHazirla(
  o: { c: DuzenAyarlari; yuzler: readonly TabakaYuzu[]; hazirlik: KesimHazirligi; pdfler: KesimPdfleri; h: KesimAkisHizmetleri; notlar: string[] },
  yuzler: readonly number[] | null,
  bicim: KesimBicimi = o.hazirlik.bicim,
): Promise<KesimCiktisi[]> {
  const liste = yuzler ?? o.yuzler.map((_, i) => i);
  const pdf = await o.pdfler.al(yuzler);
  const tabakaNo = (konum: number) => (o.yuzler[liste[konum - 1]]?.sheet ?? konum - 1) + 1;
  if (bicim === 'pdf') {
    return [{ ek: 'kesim', uzanti: 'pdf', bytes: pdf, tabakalar: [...new Set(liste.map((i) => o.yuzler[i].sheet + 1))] }];
  }
  const isaretler = liste.map((i) => o.h.isaretler(o.c, o.yuzler[i]).map((k) => k.map(([x, y]) => ({ x, y }))));
  const giren = o.hazirlik.makine ? makineGirenKenari(o.hazirlik.makine) : girenKenar(o.c);
  const dosyalar = await o.h.dosyalariUret(pdf, bicim, o.hazirlik.secim, isaretler, giren);
  if (dosyalar.length === 0) {
    o.notlar.push(kesimOkunamadiNotu(bicim));
    return [];
  }
  return dosyalar.map((d) => ({ ...d, tabakalar: [...new Set(d.tabakalar.map(tabakaNo))] }));
}

function girenKenar(c: DuzenAyarlari): 'ust' | 'alt' {
  const g = c.girisYonu as { kenar?: unknown } | undefined;
  return g && typeof g === 'object' && g.kenar === 'alt' ? 'alt' : 'ust';
}

export const MAKINE_YOK_NOTU = 'Seçili kesim makinesi bu bilgisayarda yok (Ayarlar → Kesim makineleri); kesim dosyası gönderilmedi.';

export function kesimMakinesiGonderiliyor(ad: string): string {
  return `Kesim dosyası ${ad} klasörüne gönderiliyor…`;
}

/**
 * Sends the cut files of one saved print file to the job's machine; the names the host gave.
 * `yapici` makes the files in a format; it is absent when the job has no cut lines.
 */
export async function kesimMakinesineGonder(
  hazirlik: KesimHazirligi,
  taban: string,
  notlar: string[],
  yapici: ((bicim: KesimBicimi) => Promise<{ ek: string; uzanti: string; bytes: Uint8Array }[]>) | undefined,
  h: Pick<KesimAkisHizmetleri, 'gonder'>,
  asama: (metin: string) => void,
): Promise<string[]> {
  if (!hazirlik.makineId) return [];
  const m = hazirlik.makine;
  if (!m) {
    notlar.push(MAKINE_YOK_NOTU);
    return [];
  }
  if (!yapici) {
    notlar.push(`Kesim çizgisi bulunamadı; ${m.ad} klasörüne kesim dosyası gönderilmedi.`);
    return [];
  }
  asama(kesimMakinesiGonderiliyor(m.ad));
  try {
    const dosyalar = await yapici(m.bicim);
    if (dosyalar.length === 0) return [];
    return await h.gonder(m, dosyalar, taban);
  } catch (hata) {
    notlar.push(`Kesim dosyası ${m.ad} klasörüne gönderilemedi: ${hataIletisi(hata)}`);
    return [];
  }
}

export function hataIletisi(hata: unknown): string {
  if (hata instanceof Error && hata.message) return hata.message;
  return typeof hata === 'string' && hata ? hata : 'bilinmeyen hata';
}

/** The machine sentence of the toast: empty when nothing was sent or the machine has no profile. */
export function kesimGonderimIletisi(hazirlik: KesimHazirligi | undefined, adlar: readonly string[]): string {
  const m = hazirlik?.makine;
  return m ? kesimeGonderildiIletisi(m.ad, adlar) : '';
}

export function kesimAsamasi(bicim: KesimBicimi): string {
  return `Kesim dosyası (${kesimBicimiAdlari[bicim]}) hazırlanıyor…`;
}

/**
 * The sticker export's sending to the job's machine: the nesting's cut files in the machine's
 * format go to its hot folder; the machine sentence of the toast.
 */
export function stickerMakineGonderimi(c: DuzenAyarlari, h: KesimAkisHizmetleri, asama: (metin: string) => void = () => undefined) {
  return async (taban: string, notlar: string[], uret: (bicim: KesimBicimi) => Promise<KesimCiktisi[]>): Promise<string> => {
    const ayar = kesimAyari(c);
    const makineId = typeof ayar?.makine === 'string' && ayar.makine ? ayar.makine : undefined;
    if (!makineId) return '';
    const hazirlik: KesimHazirligi = {
      secim: { spot: [], katman: [] },
      ayriDosya: false,
      bicim: kesimBicimi(ayar),
      makineId,
      makine: h.makineler().find((m) => m.id === makineId) ?? null,
    };
    return kesimGonderimIletisi(hazirlik, await kesimMakinesineGonder(hazirlik, taban, notlar, uret, h, asama));
  };
}

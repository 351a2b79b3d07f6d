// Which spot colours and layers of a customer PDF are cut lines: the one test of a name (and of
// what kind of cut it means), the candidates a job may choose from, and the resolved choice.

export type KesimCizgisiTuru = 'kesim' | 'yarim' | 'perfore' | 'bigleme';

export const kesimCizgisiTuruAdlari: Readonly<Record<KesimCizgisiTuru, string>> = {
  kesim: 'kesim',
  yarim: 'yarım kesim',
  perfore: 'perfore',
  bigleme: 'bigleme',
};

/** A spot colour or layer of a PDF that may carry cut lines. */
export interface KesimAdayi {
  ad: string;
  tur: 'spot' | 'katman';
  /** Pages where it occurs, from 1, ascending. */
  sayfalar: number[];
  taninan: KesimCizgisiTuru | null;
  /** Only for layers: every layer of that name is hidden. */
  gizli?: boolean;
}

/** The job's choice: absent for automatic, "yok" for none, or one candidate. */
export type KesimSecimi = 'yok' | { tur: 'spot' | 'katman'; ad: string };

/** The cut settings of a job as far as the cut lines of its file go. */
export interface KesimSecimAyari {
  secim?: unknown;
  ayriDosya?: unknown;
  baskida?: unknown;
  [alan: string]: unknown;
}

/** The spot names and layer names that count as cut lines. */
export interface CozulmusKesimSecimi {
  spot: string[];
  katman: string[];
}

/**
 * The comparison form of a name: the Turkish i's made "i", lower case, accents dropped, and
 * nothing kept but a–z and 0–9 ("Bıçak İzi" → "bicakizi").
 */
export function kesimAdiNormallestir(ad: string): string {
  return ad
    .replace(/[İIı]/g, 'i')
    .toLowerCase()
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[^a-z0-9]/g, '');
}

const ISARET_PARCALARI = ['mark', 'isaret', 'kros', 'crop', 'regist', 'eyemark', 'opos', 'target', 'kesimpay', 'tasma', 'bleed'];
const YARIM_PARCALARI = ['kisscut', 'halfcut', 'yarimkesim', 'anstanz'];
const KESIM_PARCALARI = [
  'cutcontour',
  'cutcontur',
  'thrucut',
  'throughcut',
  'contourcut',
  'dieline',
  'diecut',
  'stanz',
  'dekupe',
  'dekoupe',
  'bicak',
  'kesim',
  'cutline',
  'cutpath',
];
const KESIM_ADLARI = new Set(['cut', 'cuts', 'die', 'dies', 'kontur']);

function herhangiVar(metin: string, parcalar: readonly string[]): boolean {
  return parcalar.some((p) => metin.includes(p));
}

/**
 * The kind of cut a spot or layer name means, or null: marks and bleed are never cut lines;
 * perforation before half cut before crease before the plain cut.
 */
export function kesimCizgisiTurunuBul(ad: string): KesimCizgisiTuru | null {
  const n = kesimAdiNormallestir(typeof ad === 'string' ? ad : '');
  if (n === '' || herhangiVar(n, ISARET_PARCALARI)) return null;
  if (herhangiVar(n, ['perfcut', 'perfor']) || n === 'perf' || n === 'perfo') return 'perfore';
  if (herhangiVar(n, YARIM_PARCALARI)) return 'yarim';
  if (herhangiVar(n, ['crease', 'bigleme']) || n.startsWith('bigle') || n.startsWith('rill')) return 'bigleme';
  if (herhangiVar(n, KESIM_PARCALARI) || KESIM_ADLARI.has(n)) return 'kesim';
  return null;
}

function secimNesnesi(secim: unknown): { tur: 'spot' | 'katman'; ad: string } | undefined {
  if (typeof secim !== 'object' || secim === null) return undefined;
  const s = secim as { tur?: unknown; ad?: unknown };
  if ((s.tur === 'spot' || s.tur === 'katman') && typeof s.ad === 'string') return { tur: s.tur, ad: s.ad };
  return undefined;
}

function ayarSecimi(ayar: KesimSecimAyari | null | undefined): unknown {
  return ayar && typeof ayar === 'object' ? ayar.secim : undefined;
}

/**
 * The spot and layer names that are cut lines: none for "yok"; the chosen candidate when it is
 * still in the file; otherwise every recognised candidate.
 */
export function secilenKesimCizgileri(
  adaylar: readonly KesimAdayi[],
  ayar: KesimSecimAyari | null | undefined,
): CozulmusKesimSecimi {
  const secim = ayarSecimi(ayar);
  const sonuc: CozulmusKesimSecimi = { spot: [], katman: [] };
  if (secim === 'yok') return sonuc;
  const nesne = secimNesnesi(secim);
  const secilen = nesne && adaylar.find((a) => a.tur === nesne.tur && a.ad === nesne.ad);
  const kullanilan = secilen ? [secilen] : adaylar.filter((a) => a.taninan !== null);
  for (const a of kullanilan) (a.tur === 'spot' ? sonuc.spot : sonuc.katman).push(a.ad);
  return sonuc;
}

/** "yok", the chosen candidate, or "oto" when automatic or when the chosen one is gone. */
export function kesimSecimDurumu(
  adaylar: readonly KesimAdayi[],
  ayar: KesimSecimAyari | null | undefined,
): 'yok' | 'oto' | KesimAdayi {
  const secim = ayarSecimi(ayar);
  if (secim === 'yok') return 'yok';
  const nesne = secimNesnesi(secim);
  return (nesne && adaylar.find((a) => a.tur === nesne.tur && a.ad === nesne.ad)) || 'oto';
}

export function kesimSecimiBosMu(secim: CozulmusKesimSecimi | null | undefined): boolean {
  return !secim || (secim.spot.length === 0 && secim.katman.length === 0);
}

/**
 * What happens to cut lines in the print PDF: the setting when given, else taken out when they
 * go to a separate cut file, else left in.
 */
export function baskidaKesimKipi(ayar: KesimSecimAyari | null | undefined): 'cikar' | 'kalsin' {
  if (ayar && (ayar.baskida === 'cikar' || ayar.baskida === 'kalsin')) return ayar.baskida;
  return ayar?.ayriDosya === true ? 'cikar' : 'kalsin';
}

// Cases of the marks benchmark. Run through bench/node/isaretler.mjs, which bundles this file and
// starts one node process per case; see bench/README.md.
//
// The job: one card design of 90 × 50 mm laid 2 × 5 on a 320 × 450 mm sheet, 100,000
// variable-data records, so 10,000 sheets; crop marks, the colour strip, fold marks and the slug
// are on. The overflowing variant is the same job on a sheet 150 mm wide.

import { katlamaIsaretleri } from '../../ui/imposition/brosurKatlama';
import { defaultLayoutConfig, type DuzenAyarlari } from '../../ui/imposition/duzenAyarlari';
import { yonOkuAyari, yonOkuYerlestir } from '../../ui/imposition/girisOku';
import { cropMarks } from '../../ui/imposition/kesimIsaretleri';
import { kunyeKutusu, kunyeMetni } from '../../ui/imposition/kunye';
import { colorStripPatches } from '../../ui/imposition/renkSeridi';
import { buildSheetFaces } from '../../ui/imposition/tabaka';
import type { TabakaYuzu } from '../../ui/imposition/tabakaTurleri';
import { overflowFixes, sheetOverflow, tasmaDurumuYuzlerden } from '../../ui/imposition/tasmaKontrolu';

function is(alanlar: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  const c = defaultLayoutConfig(1, 90, 50);
  return {
    ...c,
    mode: 'multi',
    pattern: 'unique',
    cols: 2,
    rows: 5,
    sw: 320,
    sh: 450,
    sourceSize: false,
    gx: 10,
    gy: 10,
    margin: 10,
    marks: true,
    strip: true,
    brosur: { tur: 'ikili', yon: 'dikey' },
    slug: { ...c.slug, enabled: true },
    vdp: { enabled: true, data: { columns: [], rows: [], numbering: null }, fields: [], copies: 100000, order: 'sheet' },
    ...alanlar,
  };
}

const an = new Date(2026, 11, 14, 9, 5);

/** What the output assembly computes for every face: crop marks, strip, fold marks, the slug's text and box. */
function tumIsaretler(config: DuzenAyarlari, yuzler: readonly TabakaYuzu[]): number {
  let n = 0;
  yuzler.forEach((y, i) => {
    n += cropMarks(y, config).length;
    n += colorStripPatches(y, config).length;
    n += katlamaIsaretleri(y, config).length;
    const metin = kunyeMetni(config.slug, { sheet: i + 1, sheets: yuzler.length, back: y.back, copies: 1, at: an });
    n += kunyeKutusu(config.slug, metin.length * 1.5).w > 0 ? 1 : 0;
  });
  return n;
}

type Durum = { aciklama: string; hazirla: () => () => unknown };

export const DURUMLAR: Record<string, Durum> = {
  'kesim-isaretleri': {
    aciklama: 'cropMarks of every face',
    hazirla: () => {
      const c = is();
      const yuzler = buildSheetFaces(c, { birim: 'mm' });
      return () => yuzler.reduce((n, y) => n + cropMarks(y, c).length, 0);
    },
  },
  'tum-isaretler': {
    aciklama: 'crop marks, strip, fold marks and slug of every face',
    hazirla: () => {
      const c = is();
      const yuzler = buildSheetFaces(c, { birim: 'mm' });
      return () => tumIsaretler(c, yuzler);
    },
  },
  'yon-oku': {
    aciklama: 'feed-arrow placement among the obstacles of every front',
    hazirla: () => {
      const c = is({ girisYonu: { ok: true } });
      const yuzler = buildSheetFaces(c, { birim: 'mm' });
      return () => yonOkuYerlestir(yonOkuAyari(c.girisYonu), c, yuzler).durum;
    },
  },
  'tasma-yuzlerden': {
    aciklama: 'overflow check over faces already built',
    hazirla: () => {
      const c = is();
      const yuzler = buildSheetFaces(c, { birim: 'mm' });
      return () => tasmaDurumuYuzlerden(c, yuzler);
    },
  },
  'tasma-denetimi': {
    aciklama: 'sheetOverflow, building the faces itself',
    hazirla: () => {
      const c = is();
      return () => sheetOverflow(c);
    },
  },
  'tasma-onerileri': {
    aciklama: 'overflowFixes of the job on a sheet 150 mm wide',
    hazirla: () => {
      const c = is({ sw: 150 });
      return () => overflowFixes(c, 'mm');
    },
  },
  'yuz-kurulumu': {
    aciklama: 'buildSheetFaces of the job alone, for comparison',
    hazirla: () => {
      const c = is();
      return () => buildSheetFaces(c, { birim: 'mm' }).length;
    },
  },
};

const gc = (globalThis as { gc?: () => void }).gc;

function calistir(ad: string): void {
  const durum = DURUMLAR[ad];
  if (!durum) throw new Error('Bilinmeyen durum: ' + ad);
  const is = durum.hazirla();
  let sonuc: unknown;
  for (let i = 0; i < 3; i++) sonuc = is();
  const sureler: number[] = [];
  for (let i = 0; i < 9; i++) {
    gc?.();
    const bas = performance.now();
    sonuc = is();
    sureler.push(performance.now() - bas);
  }
  sureler.sort((a, b) => a - b);
  console.log(JSON.stringify({ ad, aciklama: durum.aciklama, sureler, sonuc: JSON.stringify(sonuc)?.slice(0, 120) }));
}

calistir(process.argv[2] ?? 'tum-isaretler');

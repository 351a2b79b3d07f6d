// Outside tools the cut-file tests check outputs with: qpdf for the structure of a PDF,
// Ghostscript's separation device for what each printing plate (process and spot) carries, ezdxf
// (Debian's python3-ezdxf, under the system Python) for DXF and hp2xx for HPGL.
// Tests skip their tool checks when a tool is missing.

import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import UTIF from 'utif';

interface UtifSayfasi {
  width: number;
  height: number;
  data: Uint8Array;
}
interface Utif {
  decode(b: Uint8Array): UtifSayfasi[];
  decodeImage(b: Uint8Array, s: UtifSayfasi): void;
}

export function aracVarMi(komut: string, arguman = '--version'): boolean {
  try {
    execFileSync(komut, [arguman], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

/** qpdf's verdict on the file: its exit status (0 clean, 3 warnings) and what it printed. */
export function qpdfDenetimi(pdf: Uint8Array): { durum: number | null; metin: string } {
  const klasor = mkdtempSync(join(tmpdir(), 'vq-qpdf-'));
  try {
    const yol = join(klasor, 'a.pdf');
    writeFileSync(yol, pdf);
    const r = spawnSync('qpdf', ['--check', yol], { encoding: 'utf8' });
    return { durum: r.status, metin: r.stdout + r.stderr };
  } finally {
    rmSync(klasor, { recursive: true, force: true });
  }
}

/**
 * The plates of the PDF's first page at 36 dpi as Ghostscript separates them: for each plate
 * (Cyan, Magenta, Yellow, Black and every spot colour) the number of pixels with any ink.
 */
export function plakalar(pdf: Uint8Array, cozunurluk = 36): Map<string, number> {
  const klasor = mkdtempSync(join(tmpdir(), 'vq-plaka-'));
  try {
    const yol = join(klasor, 'a.pdf');
    writeFileSync(yol, pdf);
    execFileSync('gs', [
      '-q',
      '-dSAFER',
      '-dNOPAUSE',
      '-dBATCH',
      '-dFirstPage=1',
      '-dLastPage=1',
      '-sDEVICE=tiffsep',
      '-dOverprint=/simulate',
      `-r${cozunurluk}`,
      '-sCompression=none',
      '-o',
      join(klasor, 'p.tif'),
      yol,
    ]);
    const sonuc = new Map<string, number>();
    const u = UTIF as unknown as Utif;
    for (const ad of readdirSync(klasor)) {
      const m = /^p\((.*)\)\.tif$/.exec(ad);
      if (!m) continue;
      const b = readFileSync(join(klasor, ad));
      const [s] = u.decode(b);
      u.decodeImage(b, s);
      let murekkep = 0;
      for (const v of s.data) if (v < 250) murekkep++;
      sonuc.set(m[1], murekkep);
    }
    return sonuc;
  } finally {
    rmSync(klasor, { recursive: true, force: true });
  }
}

// What ezdxf (Debian's python3-ezdxf) reads back from a DXF text.
export interface EzdxfOkumasi {
  surum: string;
  hatalar: number;
  katmanlar: [string, number][];
  cizgiler: { katman: string; kapali: boolean; noktalar: [number, number][] }[];
}

// ezdxf adds its own "Defpoints" layer while reading; it is not part of the file.
const EZDXF = `
import ezdxf, json, sys
sonuclar = []
for yol in sys.argv[1:]:
    belge = ezdxf.readfile(yol)
    denetim = belge.audit()
    sonuclar.append({
        "surum": belge.dxfversion,
        "hatalar": len(denetim.errors) + len(denetim.fixes),
        "katmanlar": [[k.dxf.name, k.dxf.color] for k in belge.layers if k.dxf.name != "Defpoints"],
        "cizgiler": [{"katman": p.dxf.layer, "kapali": p.is_closed,
                      "noktalar": [[v.dxf.location.x, v.dxf.location.y] for v in p.vertices]}
                     for p in belge.modelspace().query("POLYLINE")],
    })
print(json.dumps(sonuclar))
`;

let sayac = 0;
let klasor: string | undefined;
function araKlasor(): string {
  // One folder per test file's run, under the system's temp folder, removed at exit.
  if (!klasor) {
    const k = mkdtempSync(join(tmpdir(), 'vq-kesim-'));
    klasor = k;
    process.once('exit', () => rmSync(k, { recursive: true, force: true }));
  }
  return klasor;
}
// One interpreter for all texts: starting Python and ezdxf takes a good second.
export function ezdxfIleOku(metinler: readonly string[]): EzdxfOkumasi[] {
  const yollar = metinler.map((metin) => {
    const yol = join(araKlasor(), `c${++sayac}.dxf`);
    writeFileSync(yol, metin, 'latin1');
    return yol;
  });
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', EZDXF, ...yollar], { encoding: 'utf8' })) as EzdxfOkumasi[];
}

// hp2xx renders the plot; its report says how many commands it ignored and what range was drawn.
export function hp2xxIleCiz(metin: string): { durum: number | null; yok: number; beklenmedik: number; aralik: string; siyah: number } {
  const yol = join(araKlasor(), `c${++sayac}.plt`);
  const cikti = `${yol}.pbm`;
  writeFileSync(yol, metin, 'latin1');
  const r = spawnSync('hp2xx', ['-m', 'pbm', '-f', cikti, yol], { encoding: 'utf8' });
  const rapor = r.stderr + r.stdout;
  const pbm = readFileSync(cikti);
  const basOnu = pbm.indexOf('\n', pbm.indexOf('\n') + 1) + 1;
  let siyah = 0;
  for (let i = basOnu; i < pbm.length; i++) if (pbm[i] !== 0) siyah++;
  return {
    durum: r.status,
    yok: Number(/HPGL command\(s\) ignored: (\d+)/.exec(rapor)?.[1]),
    beklenmedik: Number(/Unexpected event\(s\):\s+(\d+)/.exec(rapor)?.[1]),
    aralik: /Coordinate range: (.*)/.exec(rapor)?.[1] ?? '',
    siyah,
  };
}

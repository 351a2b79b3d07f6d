// Saving a skeleton-based output through an export session, from the page over the real channel:
// the page uploads the output in pieces, the host fills it from the store into the export folder,
// and the file is a sound PDF equal to the same output filled in memory.

import { execFile } from 'node:child_process';
import { readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { deflateSync } from 'node:zlib';

import { PDFDocument, rgb, StandardFonts } from 'pdf-lib';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { invokeIle, sayfaAc, tarayiciBaslat } from './destek/tarayici';

const calistir = promisify(execFile);

let sunucu: SinamaSunucusu;
let tarayici: Browser;

beforeAll(async () => {
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat(), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
});

const latin1 = (s: string) => Uint8Array.from(s, (c) => c.charCodeAt(0));

/** A classic PDF from object bodies (number -> text or [dictionary, data] for a stream). */
function pdfYaz(nesneler: Map<number, string | [string, Uint8Array]>, kok: number): Uint8Array {
  const parcalar: Uint8Array[] = [latin1('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n')];
  let boy = parcalar[0]!.length;
  const konumlar = new Map<number, number>();
  const ekle = (b: Uint8Array) => {
    parcalar.push(b);
    boy += b.length;
  };
  for (const [no, govde] of nesneler) {
    konumlar.set(no, boy);
    if (typeof govde === 'string') {
      ekle(latin1(`${no} 0 obj\n${govde}\nendobj\n`));
    } else {
      ekle(latin1(`${no} 0 obj\n<< ${govde[0]} /Length ${govde[1].length} >>\nstream\n`));
      ekle(govde[1]);
      ekle(latin1('\nendstream\nendobj\n'));
    }
  }
  const enBuyuk = Math.max(...nesneler.keys());
  let xref = `xref\n0 ${enBuyuk + 1}\n0000000000 65535 f \n`;
  for (let no = 1; no <= enBuyuk; no++) {
    const k = konumlar.get(no);
    xref += k === undefined ? '0000000000 65535 f \n' : `${String(k).padStart(10, '0')} 00000 n \n`;
  }
  const xrefKonumu = boy;
  ekle(latin1(`${xref}trailer\n<< /Size ${enBuyuk + 1} /Root ${kok} 0 R >>\nstartxref\n${xrefKonumu}\n%%EOF\n`));
  const sonuc = new Uint8Array(boy);
  let k = 0;
  for (const p of parcalar) {
    sonuc.set(p, k);
    k += p.length;
  }
  return sonuc;
}

// The stored job: one page showing a 512 × 512 grey image (Flate, about 100 KiB stored) as object 4.
const GORUNTU = '/Type /XObject /Subtype /Image /Width 512 /Height 512 /BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /FlateDecode';
function kaynakNesneleri(goruntu: [string, Uint8Array]): Map<number, string | [string, Uint8Array]> {
  return new Map<number, string | [string, Uint8Array]>([
    [1, '<< /Type /Catalog /Pages 2 0 R >>'],
    [2, '<< /Type /Pages /Kids [3 0 R] /Count 1 >>'],
    [3, '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 283.46 283.46] /Resources << /XObject << /Im1 4 0 R >> >> /Contents 5 0 R >>'],
    [4, goruntu],
    [5, ['', latin1('q 283.46 0 0 283.46 0 0 cm /Im1 Do Q')]],
  ]);
}

function ornekler(): Uint8Array {
  const b = new Uint8Array(512 * 512);
  let x = 12345;
  for (let i = 0; i < b.length; i++) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    b[i] = ((i % 512) + (x >>> 27)) & 0xff;
  }
  return b;
}

describe('skeleton export session', () => {
  test('an imposed output of a stored job is filled into the export folder', async () => {
    const kimlik = '7d1c2a9e-5b3f-4e8a-a1c6-0f9e8d7c6b5a';
    const sikisik = deflateSync(ornekler());
    expect(sikisik.length).toBeGreaterThan(65_536);
    const kaynak = pdfYaz(kaynakNesneleri([GORUNTU, sikisik]), 1);

    // Store the job's PDF as the page does: raw pieces, then the finish.
    expect((await sunucu.komut('kaynak_yaz', kaynak, { 'x-kimlik': kimlik, 'x-yukleme': 'e2e', 'x-konum': '0', 'x-toplam': String(kaynak.length) })).deger).toBe(
      kaynak.length,
    );
    expect((await sunucu.komut('kaynak_bitir', { kimlik, yukleme: 'e2e', boyut: kaynak.length })).durum).toBe(200);

    // The page holds the job as a skeleton: the image is a placeholder for the stored stream.
    const isaret = latin1('%VQISKELET 0 4\n');
    const iskelet = pdfYaz(kaynakNesneleri([`${GORUNTU} /VQIskelet [0 4 ${sikisik.length}]`, isaret]), 1);
    // The output: the page twice on a sheet, with a label, as the assembly writes it.
    const cikti = await PDFDocument.create();
    const [sayfaIskeleti] = await cikti.embedPdf(iskelet, [0]);
    const tabaka = cikti.addPage([595.28, 419.53]);
    tabaka.drawPage(sayfaIskeleti!, { x: 10, y: 60 });
    tabaka.drawPage(sayfaIskeleti!, { x: 302, y: 60 });
    tabaka.drawText('Tabaka 1 / A', { x: 8, y: 5, size: 7, font: await cikti.embedFont(StandardFonts.Helvetica), color: rgb(0, 0, 0) });
    const ciktiBaytlari = await cikti.save({ useObjectStreams: false });
    expect(Buffer.from(ciktiBaytlari).includes(Buffer.from('%VQISKELET 0 4'))).toBe(true);

    const masaustu = sunucu.klasor('masaustu');
    await sunucu.diyalogYanitla({ tur: 'klasor', yol: masaustu });

    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.app-shell').waitFor();
      const sonuc = await invokeIle<{ klasor: string; parcalar: number[]; kayit: Record<string, unknown> }>(
        s.sayfa,
        `const pdf = new Uint8Array(arg.pdf);
         const klasor = await invoke('pick_export_folder', { name: 'Kartvizit 12' });
         const oturum = await invoke('iskeletli_basla', { kaynaklar: [arg.kimlik], amac: 'disa' });
         const parcalar = [];
         try {
           for (let konum = 0; konum < pdf.length; konum += arg.parca) {
             parcalar.push(await invoke('iskeletli_parca', pdf.subarray(konum, konum + arg.parca), {
               headers: { 'x-oturum': oturum, 'x-konum': String(konum) },
             }));
           }
           const kayit = await invoke('iskeletli_kaydet', { oturum, hedef: { tur: 'klasor', ad: 'Kartvizit 12_1.pdf' } });
           return { klasor, parcalar, kayit };
         } catch (hata) {
           await invoke('iskeletli_iptal', { oturum }).catch(() => undefined);
           throw hata;
         }`,
        { pdf: Array.from(ciktiBaytlari), kimlik, parca: 4096 },
      );
      expect(sonuc.klasor).toBe(join(masaustu, 'Kartvizit 12'));
      expect(sonuc.parcalar.at(-1)).toBe(ciktiBaytlari.length);
      expect(sonuc.parcalar.length).toBe(Math.ceil(ciktiBaytlari.length / 4096));

      const yol = join(masaustu, 'Kartvizit 12', 'Kartvizit 12_1.pdf');
      const kaydedilen = new Uint8Array(await readFile(yol));
      expect(sonuc.kayit).toEqual({
        saved: true,
        ad: 'Kartvizit 12_1.pdf',
        bayt: kaydedilen.length,
        rapor: { kucultulen: 0, kucultKazanc: 0, sikistirilan: 0, sikistirmaKazanc: 0, atlanan: {}, saydamAtlanan: 0 },
      });
      // Nothing else in the folder (no temp file), nothing left of the session.
      expect(await readdir(join(masaustu, 'Kartvizit 12'))).toEqual(['Kartvizit 12_1.pdf']);
      expect(await readdir(join(sunucu.yerel, 'iskeletli'))).toEqual([]);

      // A sound PDF that carries the stored image data in full…
      await calistir('qpdf', ['--check', yol]);
      expect(Buffer.from(kaydedilen).includes(Buffer.from(sikisik))).toBe(true);
      expect(Buffer.from(kaydedilen).includes(Buffer.from('VQIskelet'))).toBe(false);
      // …and the same bytes as the output filled in memory (as a preview is).
      const bellekte = await sunucu.komut('iskelet_doldur', ciktiBaytlari, { 'x-kaynaklar': kimlik });
      expect(bellekte.durum).toBe(200);
      expect(Buffer.from(kaydedilen).equals(Buffer.from(bellekte.deger as Uint8Array))).toBe(true);
    } finally {
      await s.kapat();
    }
  });
});

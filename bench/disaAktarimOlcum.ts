// The export-worker benchmark: an 8-part split of a 200-page source built by 1 and by 4 workers
// (node worker threads running the page's own worker handler through the page's own pool), with
// the peak heap of every worker. Run through bench/disaAktarim.mjs; see bench/README.md.

import { getHeapStatistics } from 'node:v8';
import { isMainThread, parentPort, Worker } from 'node:worker_threads';
import { fileURLToPath } from 'node:url';
import { PDFDocument, PDFName } from 'pdf-lib';
import { defaultLayoutConfig, type DuzenAyarlari } from '../ui/imposition/duzenAyarlari';
import { MM_BASINA_NOKTA as K } from '../ui/imposition/birimler';
import { buildSheetFaces } from '../ui/imposition/tabaka';
import { disaAktarIscisiGirisi } from '../ui/export/disaAktarIscisiGirisi';
import { iscilerleDisaAktar, type IsciBenzeri } from '../ui/export/disaAktarimHavuzu';
import type { IsciyeIleti } from '../ui/export/disaAktarimIletileri';

const MB = 1024 * 1024;

async function kaynak(sayfa: number): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  // Each page carries a 1 MB noise image (uncompressed data keeps the source near 200 MB).
  for (let i = 0; i < sayfa; i++) {
    const p = d.addPage([148 * K, 210 * K]);
    const veri = new Uint8Array(512 * 512 * 4);
    let x = ((i + 1) * 2654435761) >>> 0;
    for (let j = 0; j < veri.length; j++) {
      x = (x ^ (x << 13)) >>> 0;
      x = (x ^ (x >>> 17)) >>> 0;
      x = (x ^ (x << 5)) >>> 0;
      veri[j] = x & 0xff;
    }
    const resim = d.context.stream(veri, { Type: 'XObject', Subtype: 'Image', Width: 512, Height: 512, ColorSpace: 'DeviceCMYK', BitsPerComponent: 8 });
    const ref = d.context.register(resim);
    p.node.setXObject(PDFName.of('Resim'), ref);
    const ops = `q ${p.getWidth()} 0 0 ${p.getHeight()} 0 0 cm /Resim Do Q`;
    p.node.addContentStream(d.context.register(d.context.stream(ops)));
  }
  return d.save({ useObjectStreams: false });
}

function duzen(sayfa: number): DuzenAyarlari {
  return { ...defaultLayoutConfig(sayfa, 148, 210), mode: 'multi', cols: 2, rows: 1, sw: 320, sh: 225, gx: 4, bleed: 0, marks: true, sourceSize: false };
}

function isciYap(dosya: string, tepeler: number[]): () => IsciBenzeri {
  return () => {
    const w = new Worker(dosya, { argv: ['isci'] });
    const i = tepeler.length;
    tepeler.push(0);
    const b: IsciBenzeri = {
      onmessage: null,
      onerror: null,
      onmessageerror: null,
      postMessage: (m, aktar) => w.postMessage(m, (aktar ?? []) as never),
      terminate: () => void w.terminate(),
    };
    w.on('message', (m: { tepe?: number }) => {
      if (typeof m?.tepe === 'number') tepeler[i] = Math.max(tepeler[i], m.tepe);
      else b.onmessage?.({ data: m });
    });
    w.on('error', (e) => b.onerror?.({ message: e.message }));
    return b;
  };
}

async function ana(): Promise<void> {
  const isciSayisi = Number(process.argv[2] ?? 4);
  const bytes = await kaynak(200);
  const c = duzen(200);
  const yuzler = buildSheetFaces({ ...c, pageGeometries: Array.from({ length: 200 }, () => ({ width: 148, height: 210, bleed: 0 })) });
  const parcalar = Array.from({ length: 8 }, (_, p) => ({ yuzler: yuzler.map((_, i) => i).filter((i) => i % 8 === p) }));
  const tepeler: number[] = [];
  const bas = performance.now();
  let boyut = 0;
  await iscilerleDisaAktar(
    parcalar,
    { bytes, c, secenek: { an: 0 }, sayfaAdresi: 'http://localhost/' },
    isciSayisi,
    { bitti: (_no, out) => void (boyut += out.length) },
    { isciYap: isciYap(fileURLToPath(import.meta.url), tepeler), cekirdek: 8 },
  );
  const sure = performance.now() - bas;
  console.log(JSON.stringify({ isci: isciSayisi, kaynakMB: bytes.length / MB, sureMs: Math.round(sure), ciktiMB: boyut / MB, tepeMB: tepeler.map((t) => Math.round(t / MB)) }));
}

function isci(): void {
  let tepe = 0;
  const olc = () => {
    const h = getHeapStatistics();
    tepe = Math.max(tepe, h.used_heap_size + h.external_memory);
  };
  const zaman = setInterval(olc, 5);
  parentPort!.on('message', (m: IsciyeIleti) => {
    void disaAktarIscisiGirisi(m, (y, aktar) => {
      olc();
      parentPort!.postMessage({ tepe });
      parentPort!.postMessage(y, (aktar ?? []) as never);
    });
  });
  zaman.unref();
}

if (isMainThread) void ana();
else isci();

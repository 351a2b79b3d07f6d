// The export-worker benchmark: an 8-part split of a 200-page source built by N workers (node
// worker threads running the page's own worker handler through the page's own pool), with the
// peak heap of every worker and where the time goes: when each worker received its set-up, its
// processor time and its busy time (parts in work), the page thread's processor time. Run
// through bench/node/disaAktarim.mjs; see bench/README.md.

import { readFileSync } from 'node:fs';
import { getHeapStatistics } from 'node:v8';
import { isMainThread, parentPort, Worker, workerData } from 'node:worker_threads';
import { fileURLToPath } from 'node:url';
import { PDFDocument, PDFName, PDFRawStream } from 'pdf-lib';
import { defaultLayoutConfig, type DuzenAyarlari } from '../../ui/imposition/duzenAyarlari';
import { MM_BASINA_NOKTA as K } from '../../ui/imposition/birimler';
import { buildSheetFaces } from '../../ui/imposition/tabaka';
import { disaAktarIscisiGirisi } from '../../ui/export/disaAktarIscisiGirisi';
import { iscilerleDisaAktar, type IsciBenzeri } from '../../ui/export/disaAktarimHavuzu';
import type { IsciyeIleti } from '../../ui/export/disaAktarimIletileri';

const MB = 1024 * 1024;

/** Processor time of the calling thread in ms (user + system, from the kernel's thread record). */
function iplikCpuMs(): number {
  try {
    const alanlar = readFileSync('/proc/thread-self/stat', 'utf8').split(') ')[1].split(' ');
    return ((Number(alanlar[11]) + Number(alanlar[12])) * 1000) / 100;
  } catch {
    return NaN;
  }
}

interface IsciOlcumu {
  tepe: number;
  /** ms from the start until the set-up arrived. */
  kurMs: number;
  cpuMs: number;
  mesgulMs: number;
  parca: number;
}

/**
 * The source: each page carries a 1 MB noise image (uncompressed data keeps the source near
 * 200 MB). As a skeleton (`iskelet`), the shape in which a job stored on disk above the skeleton
 * threshold reaches the export, each image is a placeholder the host fills when the part is saved.
 */
async function kaynak(sayfa: number, iskelet: boolean): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  for (let i = 0; i < sayfa; i++) {
    const p = d.addPage([148 * K, 210 * K]);
    const sozluk = { Type: 'XObject', Subtype: 'Image', Width: 512, Height: 512, ColorSpace: 'DeviceCMYK', BitsPerComponent: 8 };
    if (iskelet) {
      const yer = new TextEncoder().encode(`%VQISKELET ${i} 0\n`);
      const ref = d.context.register(PDFRawStream.of(d.context.obj({ ...sozluk, VQIskelet: [i, 0, 512 * 512 * 4] }) as never, yer));
      p.node.setXObject(PDFName.of('Resim'), ref);
      p.node.addContentStream(d.context.register(d.context.stream(`q ${p.getWidth()} 0 0 ${p.getHeight()} 0 0 cm /Resim Do Q`)));
      continue;
    }
    const veri = new Uint8Array(512 * 512 * 4);
    let x = ((i + 1) * 2654435761) >>> 0;
    for (let j = 0; j < veri.length; j++) {
      x = (x ^ (x << 13)) >>> 0;
      x = (x ^ (x >>> 17)) >>> 0;
      x = (x ^ (x << 5)) >>> 0;
      veri[j] = x & 0xff;
    }
    const resim = d.context.stream(veri, sozluk);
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

function isciYap(dosya: string, olcumler: IsciOlcumu[], bas: number): () => IsciBenzeri {
  return () => {
    const w = new Worker(dosya, { argv: ['isci'], workerData: { bas } });
    const i = olcumler.length;
    olcumler.push({ tepe: 0, kurMs: NaN, cpuMs: 0, mesgulMs: 0, parca: 0 });
    const b: IsciBenzeri = {
      onmessage: null,
      onerror: null,
      onmessageerror: null,
      postMessage: (m, aktar) => w.postMessage(m, (aktar ?? []) as never),
      terminate: () => void w.terminate(),
    };
    w.on('message', (m: { olcum?: IsciOlcumu }) => {
      if (m?.olcum) olcumler[i] = { ...m.olcum, tepe: Math.max(olcumler[i].tepe, m.olcum.tepe) };
      else b.onmessage?.({ data: m });
    });
    w.on('error', (e) => b.onerror?.({ message: e.message }));
    return b;
  };
}

async function ana(): Promise<void> {
  const isciSayisi = Number(process.argv[2] ?? 4);
  const iskelet = process.argv[3] === 'iskelet';
  const bytes = await kaynak(200, iskelet);
  const c = duzen(200);
  const yuzler = buildSheetFaces({ ...c, pageGeometries: Array.from({ length: 200 }, () => ({ width: 148, height: 210, bleed: 0 })) });
  const parcalar = Array.from({ length: 8 }, (_, p) => ({ yuzler: yuzler.map((_, i) => i).filter((i) => i % 8 === p) }));
  // What one copy of the source costs on this machine: into new memory (what the set-up of each
  // worker pays on this thread) and again into the same, already mapped memory.
  let t = performance.now();
  let kopya: Uint8Array | undefined = bytes.slice();
  const yeniBellekMs = performance.now() - t;
  t = performance.now();
  kopya.set(bytes);
  const hazirBellekMs = performance.now() - t;
  kopya = undefined;
  const olcumler: IsciOlcumu[] = [];
  const anaCpu = iplikCpuMs();
  const bas = Date.now();
  let boyut = 0;
  await iscilerleDisaAktar(
    parcalar,
    { bytes, c, secenek: { an: 0 }, sayfaAdresi: 'http://localhost/' },
    isciSayisi,
    { bitti: (_no, out) => void (boyut += out.length) },
    { isciYap: isciYap(fileURLToPath(import.meta.url), olcumler, bas), cekirdek: 8 },
  );
  const sure = Date.now() - bas;
  console.log(
    JSON.stringify({
      isci: isciSayisi,
      ...(iskelet ? { iskelet } : {}),
      kaynakMB: bytes.length / MB,
      sureMs: sure,
      ciktiMB: boyut / MB,
      tepeMB: olcumler.map((o) => Math.round(o.tepe / MB)),
      anaCpuMs: Math.round(iplikCpuMs() - anaCpu),
      kopyaMs: [Math.round(yeniBellekMs), Math.round(hazirBellekMs)],
      kurMs: olcumler.map((o) => o.kurMs),
      isciCpuMs: olcumler.map((o) => Math.round(o.cpuMs)),
      mesgulMs: olcumler.map((o) => Math.round(o.mesgulMs)),
      parca: olcumler.map((o) => o.parca),
    }),
  );
}

function isci(): void {
  const { bas } = workerData as { bas: number };
  const cpu0 = iplikCpuMs();
  const o: IsciOlcumu = { tepe: 0, kurMs: NaN, cpuMs: 0, mesgulMs: 0, parca: 0 };
  const olc = () => {
    const h = getHeapStatistics();
    o.tepe = Math.max(o.tepe, h.used_heap_size + h.external_memory);
  };
  const zaman = setInterval(olc, 5);
  parentPort!.on('message', (m: IsciyeIleti) => {
    const basla = Date.now();
    if (m.tur === 'kur') o.kurMs = basla - bas;
    void disaAktarIscisiGirisi(m, (y, aktar) => {
      olc();
      if (y.tur !== 'ilerleme') {
        o.mesgulMs += Date.now() - basla;
        o.parca++;
        o.cpuMs = iplikCpuMs() - cpu0;
        parentPort!.postMessage({ olcum: o });
      }
      parentPort!.postMessage(y, (aktar ?? []) as never);
    });
  });
  zaman.unref();
}

if (isMainThread) void ana();
else isci();

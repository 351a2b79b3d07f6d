import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { defineConfig, type Plugin } from 'vite';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';

import { acikKaynakBildirimleri } from './tools/acikKaynakBildirimleri';
import { kitaplikBildirimi, yaziKitapligi, type YaziKitapligi } from './tools/yazi-kitapligi/kitaplik';

// The standard-font substitutes (Liberation Sans and the Foxit CFF programs) with their licences,
// served under "yazi-tipleri/" by their own names. They come from pdfjs-dist's standard_fonts.
const YAZI_TIPI_KAYNAGI = 'node_modules/pdfjs-dist/standard_fonts';
const YAZI_TIPI_DOSYALARI = [
  'LiberationSans-Regular.ttf',
  'LiberationSans-Bold.ttf',
  'LiberationSans-Italic.ttf',
  'LiberationSans-BoldItalic.ttf',
  'FoxitSerif.pfb',
  'FoxitSerifBold.pfb',
  'FoxitSerifItalic.pfb',
  'FoxitSerifBoldItalic.pfb',
  'FoxitFixed.pfb',
  'FoxitFixedBold.pfb',
  'FoxitFixedItalic.pfb',
  'FoxitFixedBoldItalic.pfb',
  'FoxitSymbol.pfb',
  'FoxitDingbats.pfb',
  'LICENSE_LIBERATION',
  'LICENSE_FOXIT',
];

function yaziTipleri(): Plugin {
  const oku = (ad: string) => readFileSync(join(__dirname, YAZI_TIPI_KAYNAGI, ad));
  return {
    name: 'velmarquin-yazi-tipleri',
    configureServer(sunucu) {
      sunucu.middlewares.use((istek, yanit, sonraki) => {
        const ad = istek.url?.replace(/^\/yazi-tipleri\//, '');
        if (!ad || ad === istek.url || !YAZI_TIPI_DOSYALARI.includes(ad)) return sonraki();
        yanit.end(oku(ad));
      });
    },
    generateBundle() {
      for (const ad of YAZI_TIPI_DOSYALARI)
        this.emitFile({ type: 'asset', fileName: `yazi-tipleri/${ad}`, source: oku(ad) });
    },
  };
}

// The variable-data font library under "yazi-tipleri/vdp/" with each family's licence and a
// manifest of sources (tools/yazi-kitapligi). Read once per build or dev server.
function vdpYaziTipleri(): Plugin {
  let kitaplik: YaziKitapligi | undefined;
  const al = () => (kitaplik ??= yaziKitapligi(__dirname));
  const BILDIRIM = 'vdp/KAYNAKLAR.json';
  return {
    name: 'velmarquin-vdp-yazi-tipleri',
    configureServer(sunucu) {
      sunucu.middlewares.use((istek, yanit, sonraki) => {
        const yol = istek.url?.replace(/^\/yazi-tipleri\//, '');
        if (!yol || yol === istek.url || !yol.startsWith('vdp/')) return sonraki();
        const k = al();
        const dosya = k.dosyalar.find((d) => d.yol === yol);
        if (dosya) return yanit.end(readFileSync(dosya.kaynak));
        const lisans = k.lisanslar.get(yol);
        if (lisans !== undefined) return yanit.end(lisans);
        if (yol === BILDIRIM) return yanit.end(kitaplikBildirimi(k));
        return sonraki();
      });
    },
    generateBundle() {
      const k = al();
      for (const d of k.dosyalar) this.emitFile({ type: 'asset', fileName: `yazi-tipleri/${d.yol}`, source: readFileSync(d.kaynak) });
      for (const [yol, metin] of k.lisanslar) this.emitFile({ type: 'asset', fileName: `yazi-tipleri/${yol}`, source: metin });
      this.emitFile({ type: 'asset', fileName: `yazi-tipleri/${BILDIRIM}`, source: kitaplikBildirimi(k) });
    },
  };
}

const PDFJS_WASM = join(import.meta.dirname, 'node_modules', 'pdfjs-dist', 'wasm');

// The renderer fetches its decoders by address at run time, so they go into "pdfjs-wasm/" under
// their own names: the JPEG 2000, JBIG2/CCITT and colour-profile decoders with their licences (no
// JS fallbacks, no scripting engine).
function rendererDecoders(): Plugin {
  const wasm = ['openjpeg.wasm', 'jbig2.wasm', 'qcms_bg.wasm'];
  const licences = readdirSync(PDFJS_WASM).filter((f) => /^LICENSE_(PDFJS_)?(OPENJPEG|JBIG2|QCMS)$/.test(f));
  return {
    name: 'velmarquin-renderer-decoders',
    apply: 'build',
    generateBundle() {
      for (const f of [...wasm, ...licences]) {
        this.emitFile({ type: 'asset', fileName: `pdfjs-wasm/${f}`, source: readFileSync(join(PDFJS_WASM, f)) });
      }
    },
  };
}

// The host embeds dist/ at build time, so every name the page asks for must be
// stable in shape: "/assets/<name>-<tag>.<ext>" with an eight-character tag.
export default defineConfig({
  root: 'ui',
  base: '/',
  publicDir: 'public',
  plugins: [react(), yaziTipleri(), vdpYaziTipleri(), rendererDecoders(), acikKaynakBildirimleri(fileURLToPath(new URL('.', import.meta.url)))],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    target: 'es2022',
    sourcemap: false,
    modulePreload: { polyfill: false },
    rollupOptions: {
      output: {
        entryFileNames: 'assets/[name]-[hash].js',
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: 'assets/[name]-[hash][extname]',
      },
    },
  },
  worker: {
    format: 'es',
    rollupOptions: {
      output: {
        entryFileNames: 'assets/[name]-[hash].js',
        chunkFileNames: 'assets/[name]-[hash].js',
      },
    },
  },
});

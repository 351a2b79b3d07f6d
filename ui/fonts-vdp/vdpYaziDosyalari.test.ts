// The font files the page build copies in for the variable-data catalogue: every path of the
// catalogue is carried by an installed package (or its family is named as not carried), and every
// carried file allows embedding and subsetting.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { yaziKitapligi } from '../../tools/yazi-kitapligi/kitaplik';
import { vdpYaziTipleri, yerlesikYaziTipiDosyalari } from './vdpYaziKatalogu';
import { os2Izinleri, yuklenenLisansEngeli, yuklenenYaziTipiniDenetle } from './vdpYaziTipleri';
import { gommeIzniEngeli } from './yaziTipiGomme';

const KOK = join(import.meta.dirname, '../..');

describe('the variable-data font files', () => {
  const k = yaziKitapligi(KOK);
  const tasinan = new Map(k.dosyalar.map((d) => [d.yol, d]));

  it('cover every catalogue path but those of the families named as not carried', () => {
    const eksikAileler = new Set(k.eksik);
    for (const yol of yerlesikYaziTipiDosyalari) {
      if (!yol.startsWith('vdp/')) {
        // Liberation Sans, served from the renderer's standard fonts.
        expect(existsSync(join(KOK, 'node_modules/pdfjs-dist/standard_fonts', yol)), yol).toBe(true);
        continue;
      }
      const satir = vdpYaziTipleri.find((r) => r.dosyalar.includes(yol))!;
      if (!tasinan.has(yol)) expect(eksikAileler.has(satir.ad), yol).toBe(true);
    }
    expect(tasinan.size + k.eksik.length > 0).toBe(true);
    // Every family is either carried whole or not at all.
    for (const ad of k.eksik) {
      const satir = vdpYaziTipleri.find((r) => r.ad === ad)!;
      expect(satir.dosyalar.filter((d) => tasinan.has(d)), ad).toEqual([]);
    }
  });

  it('allow embedding and subsetting, each with its licence', () => {
    for (const d of k.dosyalar) {
      const b = new Uint8Array(readFileSync(d.kaynak));
      const os2 = os2Izinleri(b);
      expect(os2, d.yol).not.toBeNull();
      expect(gommeIzniEngeli(os2!.fsType), d.yol).toBeNull();
      expect(yuklenenLisansEngeli(os2!.surum, os2!.fsType, os2!.boy), d.yol).toBeNull();
      // The check an uploaded font passes holds for the program's own files too.
      expect(yuklenenYaziTipiniDenetle(b), d.yol).not.toHaveProperty('hata');
      expect(k.lisanslar.get(d.lisans), d.yol).toMatch(/Copyright|copyright|©/);
    }
    // A font whose name table already holds the whole licence gets it once, not twice.
    for (const [yol, metin] of k.lisanslar) expect(metin.match(/SIL OPEN FONT LICENSE Version 1\.1 -/gi)?.length ?? 0, yol).toBeLessThanOrEqual(1);
  });
});

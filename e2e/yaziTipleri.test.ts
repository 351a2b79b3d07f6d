// The installed-font commands of the test host over a temporary font root, from the test and
// from the page's own channel in Chromium.

import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { SinamaSunucusu } from './destek/sinama';
import { invokeIle, sayfaAc, tarayiciBaslat } from './destek/tarayici';

const DEJAVU = join(import.meta.dirname, '../ui/public/vdp/DejaVuSans.ttf');
let kok: string;
let sunucu: SinamaSunucusu;
let tarayici: Browser;

beforeAll(async () => {
  kok = mkdtempSync(join(tmpdir(), 'velmarquin-yazi-koku-'));
  mkdirSync(join(kok, 'yazilar', 'alt'), { recursive: true });
  copyFileSync(DEJAVU, join(kok, 'yazilar', 'alt', 'DejaVuSans.ttf'));
  copyFileSync(DEJAVU, join(kok, 'disarida.ttf'));
  symlinkSync(join(kok, 'disarida.ttf'), join(kok, 'yazilar', 'kacak.ttf'));
  [sunucu, tarayici] = await Promise.all([SinamaSunucusu.baslat({ yaziKokleri: { k: join(kok, 'yazilar') } }), tarayiciBaslat()]);
});

afterAll(async () => {
  await tarayici?.close();
  await sunucu?.kapat();
  rmSync(kok, { recursive: true, force: true });
});

describe('installed fonts', () => {
  test('the lists see only the temporary root, and no link out of it', async () => {
    const y = await sunucu.komut('sistem_yazi_tipleri');
    expect(y.durum).toBe(200);
    expect(y.deger).toEqual({
      yazilar: [{ dosya: 'k:alt/DejaVuSans.ttf', aile: 'DejaVu Sans', kalin: false, italik: false, agirlik: 400 }],
      eksikHarf: 0,
      izinsiz: 0,
      okunamayan: 0,
    });
    const a = await sunucu.komut('yazi_tipi_adaylari');
    expect((a.deger as { adaylar: { dosya: string; psAdi: string }[] }).adaylar.map((x) => [x.dosya, x.psAdi])).toEqual([
      ['k:alt/DejaVuSans.ttf', 'DejaVuSans'],
    ]);
  });

  test('a path out of the root is refused with its sentence', async () => {
    for (const dosya of ['k:../x.ttf', 'k:kacak.ttf', 'k:../disarida.ttf']) {
      const y = await sunucu.komut('sistem_yazi_tipi', { dosya });
      expect(y.durum).not.toBe(200);
      expect(y.deger).toBe('Bu yazı tipi okunamaz.');
    }
    expect((await sunucu.komut('sistem_yazi_tipi', { dosya: 'k:alt/yok.ttf' })).deger).toBe('Yazı tipi bu bilgisayarda bulunamadı.');
  });

  test('the page reads a listed font through its own channel', async () => {
    const s = await sayfaAc(tarayici, sunucu);
    try {
      await s.sayfa.locator('.app-shell').waitFor();
      const boy = await invokeIle<number>(s.sayfa, `const b = await invoke('sistem_yazi_tipi', { dosya: 'k:alt/DejaVuSans.ttf' }); return b.byteLength;`);
      expect(boy).toBe(readFileSync(DEJAVU).length);
      const hata = await invokeIle<string>(s.sayfa, `try { await invoke('sistem_yazi_tipi', { dosya: 'k:../x.ttf' }); return 'yanıt geldi'; } catch (h) { return h; }`);
      expect(hata).toBe('Bu yazı tipi okunamaz.');
    } finally {
      await s.kapat();
    }
  });
});

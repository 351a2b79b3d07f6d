import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { SeciliSablon } from '../imposition/calismaAlani';
import { tercihleriDuzelt } from '../imposition/tercihler';
import { Denetci } from './Denetci';
import { gorunenBolumler } from './denetciKurallari';
import { DuzenYoneticisi } from './duzenYoneticisi';
import type { IsKaydi } from './isKaydi';
import { YEDEK_HIZMETLER } from './komsuHizmetler';

function yonetici(ek: Partial<DuzenAyarlari>): DuzenYoneticisi {
  const config: DuzenAyarlari = { ...defaultLayoutConfig(2, 90, 50), sw: 320, sh: 450, ...ek };
  const job: IsKaydi = {
    id: 'is-1',
    name: 'Kart.pdf',
    created: 1,
    no: '2026-0001',
    config,
    source: {
      name: 'Kart.pdf',
      bytes: new Uint8Array(0),
      pageCount: 2,
      firstPageMm: { width: 90, height: 50 },
      thumbnails: [],
      detectedBleed: 0,
      pageGeometries: [
        { width: 90, height: 50, bleed: 0 },
        { width: 90, height: 50, bleed: 0 },
      ],
      geometriSurumu: 3,
    },
  };
  return new DuzenYoneticisi(job, {
    update: () => undefined,
    gecmisDeposu: { gecmisiOku: async () => undefined, gecmisiYaz: async () => undefined, gecmisiSil: async () => undefined },
    simdi: () => 0,
    yazmaOturumu: () => null,
    birim: () => 'mm',
    tercihler: () => tercihleriDuzelt({}),
    hizmetler: () => YEDEK_HIZMETLER,
    metinGenisligi: (m, p) => (m.length * p) / 10,
  });
}

function ciz(ek: Partial<DuzenAyarlari>, kategori: 'layout' | 'marks' | 'data' = 'layout', sablon: SeciliSablon | null = null): string {
  const y = yonetici(ek);
  y.gorunumuDegistir({ category: kategori });
  return renderToStaticMarkup(
    <Denetci y={y} g={y.anlik()} birim="mm" duzenTuruSec={() => undefined} etiketDizimiSec={() => undefined} sablon={sablon} mesgulIle={async (is) => is()} bilgiGuncelle={() => undefined} />,
  );
}

/** The section titles of one category's hidden or shown block, in order. */
function basliklar(html: string, kategori?: string): string[] {
  const parca = kategori ? (html.split(`data-kategori="${kategori}"`)[1] ?? '').split('data-kategori=')[0] : html;
  const tum = [...parca.matchAll(/<details class="settings-section"[^>]*>.*?<strong class="bolum-baslik">([^<]*)<\/strong>/g)].map((m) => m[1]);
  return tum;
}

describe('the inspector as rendered', () => {
  it.each([
    ['several-up', { mode: 'multi', cols: 3, rows: 8 }],
    ['booklet', { mode: 'booklet', order: [1, 2, null, null] }],
    ['mode none', { mode: 'none' }],
    ['label job several-up', { mode: 'multi', etiketIsi: true }],
    ['label job without a layout', { mode: 'none', etiketIsi: true, sourceSize: false }],
    ['sticker job', { mode: 'none', isTipi: 'sticker' }],
  ] as const)('%s: the sections the rules name, in their order', (_ad, ek) => {
    const c = { ...defaultLayoutConfig(2, 90, 50), sw: 320, sh: 450, ...ek } as DuzenAyarlari;
    const beklenen = gorunenBolumler(c);
    const h = ciz(ek as Partial<DuzenAyarlari>);
    if (c.mode === 'none' && c.isTipi !== 'sticker') {
      expect(basliklar(h)).toEqual(beklenen.layout);
      expect(h).not.toContain('role="tablist"');
    } else {
      expect(basliklar(h, 'layout')).toEqual(beklenen.layout);
      expect(basliklar(h, 'marks')).toEqual(beklenen.marks);
      expect(h).toContain('role="tablist"');
    }
  });

  it.each([
    ['a label job', { mode: 'multi', etiketIsi: true }, true],
    ['a sticker job', { mode: 'none', isTipi: 'sticker', etiketIsi: true }, true],
    ['a plain job', { mode: 'multi' }, false],
  ] as const)('the machine-mark choice in the marks tab: %s', (_ad, ek, var_) => {
    const h = ciz(ek as Partial<DuzenAyarlari>, 'marks');
    expect(h.includes('<span>Makineye göre işaret</span>')).toBe(var_);
    expect(h).toContain('Eye mark dosyası ekle');
  });

  it('the other categories stay mounted and hidden', () => {
    const h = ciz({ mode: 'multi' }, 'marks');
    expect(h).toMatch(/data-kategori="layout" hidden=""/);
    expect(h).not.toMatch(/data-kategori="marks" hidden/);
    expect(h).toContain('aria-selected="true" class="secili">İşaretler');
  });

  it('a label job is titled "Etiket ayarları" with the grid section "Izgara" and its stagger choice', () => {
    const h = ciz({ mode: 'multi', etiketIsi: true });
    expect(h).toContain('Etiket ayarları');
    expect(h).toContain('<strong class="bolum-baslik">Izgara</strong>');
    expect(h).toContain('aria-label="Dizilim"');
    expect(ciz({ mode: 'multi' })).not.toContain('aria-label="Dizilim"');
  });

  it.each([
    // [what, configuration, proposal shown, choice shown]
    ['label grid, no bleed, no answer yet', { mode: 'multi', etiketIsi: true, isTipi: 'etiket', bleed: 0 }, true, true],
    ['label grid answered "Hayır", bleed 3 mm asked', { mode: 'multi', etiketIsi: true, isTipi: 'etiket', bleed: 3, otoTasma: 'kapali' }, false, true],
    ['label grid with the mode on', { mode: 'multi', etiketIsi: true, isTipi: 'etiket', bleed: 2, otoTasma: 'aynala' }, false, true],
    ['label job without a layout', { mode: 'none', etiketIsi: true, isTipi: 'etiket', sourceSize: false }, false, false],
    ['sticker job', { mode: 'none', isTipi: 'sticker' }, false, false],
    ['plain several-up job', { mode: 'multi', bleed: 0 }, false, false],
  ] as const)('automatic bleed, %s', (_ad, ek, oneri, secim) => {
    const h = ciz(ek as Partial<DuzenAyarlari>);
    expect(h.includes('aria-label="Taşma önerisi"')).toBe(oneri);
    expect(h.includes('aria-label="Otomatik taşma"')).toBe(secim);
    if (oneri) expect(h).toContain('Aynala (2 mm)');
    if (secim) expect(h).toContain('Taşma yok — otomatik üret');
  });

  it('the quick buttons show in several-up only, and the turned job gets its chip', () => {
    expect(ciz({ mode: 'multi', cols: 3, rows: 8 })).toContain('inspector-quick hizli-satir');
    expect(ciz({ mode: 'booklet' })).not.toContain('inspector-quick');
    expect(ciz({ mode: 'multi', rotation: 90 })).toContain('↻ 90° çevrilmiş');
    expect(ciz({ mode: 'none', rotation: 90 })).not.toContain('çevrilmiş');
  });

  it('with a template the title is only for screen readers and the template badge ends the row', () => {
    const h = ciz({ mode: 'multi' }, 'layout', { ad: "Kartvizit 90x50", durum: "ayni" });
    expect(h).toContain('<h2 class="gorunmez">Düzen ayarları</h2>');
    expect(h).toContain('class="sablon-rozeti"');
    expect(ciz({ mode: 'multi' })).toContain('<h2>Düzen ayarları</h2>');
  });

  it('every optional control drawn at once: spine with hinges, brochure, strip, slug, duplex with a fixed face, inset and scale', () => {
    const h = ciz(
      {
        mode: 'multi',
        pattern: 'repeat',
        duplex: true,
        backFlip: 'horizontal',
        fixedFront: 1,
        marks: true,
        bleed: 3,
        contentInset: 4,
        scale: 'manual',
        strip: true,
        stripLength: 'short',
        brosur: { tur: 'sargi', yon: 'dikey', kisa: 2 },
        spine: { enabled: true, anchor: 'left', width: 10, backWidth: 40, hinge: true },
        slug: { ...defaultLayoutConfig(1, 90, 50).slug, enabled: true, y: 12 },
      },
      'marks',
    );
    expect(h).toContain('aria-label="Kullanılacak mevcut taşma"');
    expect(h).toContain('Paneller (mm) · dış yüz: 28,7 · 30,7 · 30,7 · iç yüz: 30,7 · 30,7 · 28,7.');
    expect(h).toContain('Arka: 40,0 mm · Sırt: 10,0 mm · Ön: 40,0 mm');
    expect(h).toContain('Soldan: pilyaj 34,0 · sırt 40,0 · sırt 50,0 · pilyaj 56,0 mm');
    expect(h).toContain('aria-label="Ölçüm şeridi gözleri"');
    expect(h).toContain('>Sol</button>');
    expect(h).toContain('Tabaka 1&#x27;de basılacak: ');
    expect(h).toContain('Ön yüz hep 1. sayfa; kalan 1 sayfa arka yüzlerde sırayla basılır.');
    expect(h).toContain('aria-label="Ölçek yüzdesi"');
    expect(h).toContain('İçerik kutusu: 82 × 42 mm.');
  });

  it('a booklet of two signatures: binding, signature, gutter, creep and its calculator, the split switch, the sewing hint', () => {
    const h = ciz({ mode: 'booklet', order: [1, 2, null, null, null, null, null, null], signature: 4 });
    for (const ad of ['Cilt yönü', 'Forma', 'Sırt boşluğu', 'İç tabaka kayması']) expect(h).toContain(`aria-label="${ad}"`);
    expect(h).toContain('Kaymayı hesapla');
    expect(h).toContain('Formalar sırayla toplanır');
    expect(h).toContain('<span>Her formayı ayrı PDF kaydet</span>');
    expect(h).toContain('2 forma var. Açıkken dışa aktarımda her forma kendi dosyası olur (Kart_forma-1.pdf…) ve sırayla kaydetme penceresi açılır.');
  });
});

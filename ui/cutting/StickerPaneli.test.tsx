import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import type { DizimYerlesimi } from './dizimGeometri';
import { kare } from './dizimSinama';
import { stickerAyariniNormallestir, type StickerOgeleri } from './stickerAyarlari';
import type { StickerDurumu, StickerGosterimi } from './stickerHatti';
import type { BicakIzi } from './stickerIzi';
import { OtoTasmaOnerisi, OtoTasmaSecimi, StickerPaneli, ZeminSecimi, zeminOrnegi, type StickerPaneliOzellikleri } from './StickerPaneli';
import { StickerOnizlemesi, stickerOnizlemeKimligi } from './StickerOnizlemesi';

const iz: BicakIzi = {
  bos: false,
  olcek: 1,
  resimMm: { w: 20, h: 20 },
  sekil: { yollar: kare(20).yollar.map((p) => [...p]), kutu: { x: 0, y: 0, w: 20, h: 20 } },
  delikler: [],
  tasmaYollari: kare(20).yollar.map((p) => [...p]),
  kaynak: 'saydam',
};

function gosterim(tabakaSayisi: number, adet = 2): StickerGosterimi {
  const yerlesimler: DizimYerlesimi[] = [];
  for (let t = 0; t < tabakaSayisi; t++) for (let i = 0; i < adet; i++) yerlesimler.push({ id: 's1', tabaka: t, x: 10 + 25 * i, y: 10, donme: 0, olcek: 1 });
  return {
    resimler: { 1: { sayfa: 1, dogal: { w: 20, h: 20 }, onizleme: 'blob:on-1', iz, izAnahtari: 'k' } },
    sonuc: { yerlesimler, tabakalar: Array.from({ length: tabakaSayisi }, (_, i) => ({ no: i + 1, adet, doluluk: 0.25 })), sigmayanlar: [], hucre: 0, sureMs: 0 },
    girdi: { ogeler: [], tabaka: { w: 100, h: 100 } },
    enKisaAralik: 5,
    ihlaller: [],
    anahtar: 'a',
    imza: 'i',
  };
}

function panel(ek: Partial<StickerPaneliOzellikleri> = {}): string {
  const durum: StickerDurumu = { asama: 'hazir', oran: 1, yazi: '', hata: '', gosterim: gosterim(1) };
  const bos = () => undefined;
  return renderToStaticMarkup(
    <StickerPaneli
      ayar={stickerAyariniNormallestir({})}
      durum={durum}
      birim="mm"
      sayfalar={[1, 2]}
      kaynaklar={{ '1': { ad: 'kedi.png', px: [400, 400] } }}
      ogeler={{}}
      secili={null}
      onAyar={bos}
      onOge={bos}
      onAdetHepsi={bos}
      onAdetleriTemizle={bos}
      onZeminHepsine={bos}
      onSec={bos}
      otoTasma={undefined}
      onOtoTasma={bos}
      {...ek}
    />,
  );
}

const dugme = (html: string, metin: string) => new RegExp(`<button[^>]*>${metin}</button>`).exec(html)?.[0] ?? '';

describe('sticker panel', () => {
  it('the status line tells a waiting layout from a finished one, and is busy until it is finished', () => {
    const hazir = panel();
    expect(hazir).toContain('class="sticker-durum" role="status" aria-live="polite" aria-busy="false"');
    expect(hazir).toMatch(/<p><strong>\d+ sticker · 1 tabaka/);
    // The old sheets stay in the state, but the line no longer reads as the answer to the change.
    const bekliyor = panel({ durum: { asama: 'bekliyor', oran: null, yazi: 'Hazırlanıyor…', hata: '', gosterim: gosterim(1) } });
    expect(bekliyor).toContain('aria-busy="true"');
    expect(bekliyor).toContain('<p>Hazırlanıyor…</p>');
    expect(panel({ durum: { asama: 'hata', oran: null, yazi: '', hata: 'Bozuk resim.', gosterim: null } })).toContain('aria-busy="false"');
  });

  it('a grid layout with free rotation shows "Yalnız dik" pressed and offers no free angle', () => {
    const html = panel({ ayar: stickerAyariniNormallestir({ dizimSekli: 'izgara', donmeKipi: 'serbest' }) });
    expect(dugme(html, 'Yalnız dik')).toContain('aria-pressed="true"');
    expect(dugme(html, 'Serbest')).toBe('');
    expect(html).toContain('Düzenli ızgarada serbest açı yok');
    expect(html).toContain('Resimlerden bıçak izi, tabakaya düzenli ızgara dizim');
    // The tight layout offers the free angle and presses it.
    expect(dugme(panel(), 'Serbest')).toContain('aria-pressed="true"');
  });

  it.each<[string, StickerOgeleri, boolean]>([
    ['no quantity', {}, true],
    ['a quantity', { '2': { adet: 4 } }, false],
    ['only a background choice', { '1': { zemin: { yok: true } } }, true],
  ])('"Adetleri temizle" with %s: disabled %s', (_ad, ogeler, kapali) => {
    expect(dugme(panel({ ogeler }), 'Adetleri temizle').includes('disabled=""')).toBe(kapali);
  });

  it('shows the summary, names images by file or page, and counts what was placed', () => {
    const html = panel({ ogeler: { '1': { adet: 2 } } });
    expect(html).toContain('<strong>2 sticker · 1 tabaka · en kısa aralık 5 mm</strong>');
    expect(html).toContain('>kedi.png</button>');
    expect(html).toContain('>Sayfa 2</button>');
    expect(html).toContain('aria-label="Resim 1 adedi"');
    expect(html).toContain('title="Bu resimden en az 2 adet. Dizimde 2 tane var."');
    expect(html).toContain('placeholder="doldur"');
    expect(html).toContain('Soldaki listeden ya da tabakadan bir resim seç');
  });

  it('a white border that does not fit the largest size says so and offers the largest that does', () => {
    const html = panel({ ayar: stickerAyariniNormallestir({ enBuyuk: { w: 5, h: 5 }, beyazKenar: 2 }) });
    expect(html).toContain("5 × 5 mm&#x27;de 2 mm beyaz kenar sığmıyor: kenar en çok 1,5 mm olabilir.");
    expect(dugme(html, 'Kenarı 1,5 mm yap')).toContain('title="Beyaz kenarı bu ölçüye sığan en büyük değere getirir"');
  });

  it('warns of low resolution under 150 dpi', () => {
    const html = panel({ kaynaklar: { '1': { ad: 'kucuk.jpg', px: [80, 80] } } });
    expect(html).toContain("Düşük çözünürlük (150 dpi altı):</strong> kucuk.jpg 20×20 mm&#x27;de 102 dpi. Baskıda bulanık çıkabilir.");
  });

  it.each<[string, Partial<BicakIzi> | null, { yok?: boolean; renk?: [number, number, number] } | undefined, string]>([
    ['a picked colour', { kaynak: 'zemin', zemin: { renk: [40, 160, 60], tolerans: 12.4, guven: 1, neden: 'elle', uyari: '', bilgi: '' } }, { renk: [40, 160, 60] }, 'Zemin rengi #28A03C (seçtiğin renk), tolerans 12.'],
    ['a found colour', { kaynak: 'zemin', zemin: { renk: [1, 2, 3], tolerans: 9, guven: 0.5, neden: 'zemin-rengi', uyari: '', bilgi: '' } }, undefined, "Zemin rengi #010203 (kenardan bulundu, kenarın %50'i), tolerans 9."],
    ['transparency', {}, undefined, 'Saydam kenar: şekil resmin saydamlığından çıkarıldı.'],
    ['"Zemin yok"', { kaynak: 'dikdortgen', zemin: undefined }, { yok: true }, 'Zemin yok seçili: resmin dikdörtgeni kesilecek.'],
    ['an empty trace', { bos: true }, undefined, 'Bıçak izi bulunamadı.'],
    ['no trace yet', null, undefined, 'Zemin hesaplanıyor…'],
  ])('the background status of %s names what the knife was traced from', (_ad, ek, secim, metin) => {
    const resim = ek === null ? null : { sayfa: 1, dogal: { w: 20, h: 20 }, onizleme: 'blob:on-1', iz: { ...iz, ...ek } as BicakIzi, izAnahtari: 'k' };
    const bos = () => undefined;
    const html = renderToStaticMarkup(<ZeminSecimi resim={resim} ayar={stickerAyariniNormallestir({})} secim={secim} onZemin={bos} onHepsine={bos} />);
    const durum = /<p class="hint" aria-live="polite">(.*?)<\/p>/.exec(html)?.[1] ?? '';
    expect(durum.replace(/<span[^>]*><\/span>/, '').replace(/&#x27;/g, "'")).toBe(metin);
    // The swatch of a colour stays beside the sentence.
    expect(durum.includes('class="zemin-ornegi"')).toBe(ek?.kaynak === 'zemin');
  });

  it('takes the 3 × 3 mean of opaque pixels only', () => {
    const rgba = new Uint8ClampedArray(3 * 3 * 4);
    for (let i = 0; i < 9; i++) rgba.set(i < 3 ? [200, 100, 0, 255] : [0, 0, 0, 0], i * 4);
    expect(zeminOrnegi(rgba, 3, 3, 1, 1)).toEqual([200, 100, 0]);
    expect(zeminOrnegi(new Uint8ClampedArray(36), 3, 3, 1, 1)).toBeNull();
  });
});

describe('sticker preview', () => {
  const ortak = {
    tabaka: { w: 100, h: 100 },
    kenarBoslugu: 5,
    yasakAlanlar: [{ x: 0, y: 90, w: 30, h: 8, ad: 'İş barkodu' }],
    genislikPx: 300,
    secili: null,
    onSec: () => undefined,
    isId: 'iş #1/a',
    adlar: (s: number) => `Resim ${s}`,
    calisiyor: false,
    yazi: '',
    hata: '',
    beyazKenar: 0,
    bicak: 'kesim',
  };

  it('draws the keep-out areas with their names, and the feed arrow itself inside its clear area', () => {
    const ok = { x: 40, y: 2, ok: '3.5,0 7,4.5 5,4.5 5,10 2,10 2,4.5 0,4.5', yazi: ['M8 7L9 3'], kalinlik: 0.5 };
    const html = renderToStaticMarkup(
      <StickerOnizlemesi {...ortak} yasakAlanlar={[...ortak.yasakAlanlar, { x: 39, y: 1, w: 13, h: 12, ad: 'Yön oku', cizim: ok }]} gosterim={gosterim(1)} />,
    );
    expect(html).toContain('<title>İş barkodu: sticker konmaz</title>');
    expect(html).toContain('<title>Yön oku: sticker konmaz</title>');
    expect(html).toContain('<g class="sticker-yon-oku" transform="translate(40 2)" aria-hidden="true"><polygon points="3.5,0 7,4.5 5,4.5 5,10 2,10 2,4.5 0,4.5"');
    expect(html).toContain('<path d="M8 7L9 3" fill="none" stroke="#1f2937" stroke-width="0.5"');
    // Areas without a drawing stay rectangles only.
    expect(html.match(/sticker-yon-oku/g)).toHaveLength(1);
  });

  it('draws 12 of 30 sheets and says how many go into the PDF', () => {
    const html = renderToStaticMarkup(<StickerOnizlemesi {...ortak} gosterim={gosterim(30)} />);
    expect(html.match(/<figure/g)).toHaveLength(12);
    expect(html).toContain("İlk 12 tabaka gösteriliyor; toplam 30 tabaka PDF&#x27;e girer.");
    expect(html).toContain('Tabaka 1 · 100×100 mm · 2 sticker · doluluk %25');
  });

  it('defines each image once and references it per placement, with keep-out areas and margin', () => {
    const html = renderToStaticMarkup(<StickerOnizlemesi {...ortak} gosterim={gosterim(1, 3)} otoTasma="aynala" />);
    const kim = stickerOnizlemeKimligi('iş #1/a', 1);
    expect(kim).toBe('stk-i1a-s1');
    expect(html.match(new RegExp(`id="${kim}"`, 'g'))).toHaveLength(1);
    expect(html.match(new RegExp(`href="#${kim}"`, 'g'))).toHaveLength(3);
    expect(html).toContain(`<clipPath id="${kim}-k1">`);
    expect(html).toContain('<title>İş barkodu: sticker konmaz</title>');
    expect(html).toContain('<title>Resim 1 · 0°</title>');
    expect(html).toContain('data-durum="tamam"');
    // No bleed beyond the image: no copies even with "aynala".
    expect(html.match(/<image /g)).toHaveLength(1);
  });

  it.each([
    [{ gosterim: null, calisiyor: true, yazi: 'Bıçak izleri çıkarılıyor (1 / 2)…' }, 'Bıçak izleri çıkarılıyor (1 / 2)…'],
    [{ gosterim: null, hata: 'Resim bozuk.' }, 'Resim bozuk.'],
    [{ gosterim: null }, 'Dizim yok'],
    [{ gosterim: gosterim(0) }, 'Tabakaya hiç sticker yerleşmedi. Adet gir ya da &quot;Tabakayı doldur&quot;u aç.'],
  ])('says %j', (ek, metin) => {
    expect(renderToStaticMarkup(<StickerOnizlemesi {...ortak} {...ek} />)).toContain(metin);
  });
});

describe('automatic bleed for label jobs', () => {
  it.each([
    ['aynala', 0, 3, 'PDF’te 0,5 mm taşma var — eksiğini üret', 'Taşmasız dosyaya kenarlar aynalanarak 3 mm taşma eklenir; kesimden sonra görünmez. Kesim çizgisi aynalanmaz.'],
    ['uzat', 0.5, 0, 'PDF’te 0,5 mm taşma var — eksiğini üret', 'Taşma 0: üretilecek bir şey yok. Taşma kutusuna 2 mm gibi bir değer yaz.'],
    [undefined, 0, 2, 'Taşma yok — otomatik üret', 'Taşmasız dosyaya kenarlar aynalanarak taşma eklenir; kesimden sonra görünmez.'],
  ] as const)('mode %s, PDF bleed %s, job bleed %s', (kip, pdf, tasma, baslik, ipucu) => {
    const html = renderToStaticMarkup(<OtoTasmaSecimi kip={kip} onKip={() => undefined} pdfTasmasi={kip === 'aynala' ? 0.5 : pdf} tasma={tasma} />);
    expect(html).toContain(baslik);
    expect(html).toContain(ipucu);
  });

  it('proposes mirroring with the job bleed, else 2 mm', () => {
    const html = renderToStaticMarkup(<OtoTasmaOnerisi tasma={0} onKip={() => undefined} />);
    expect(html).toContain('<strong>Taşma yok: otomatik üret?</strong>');
    expect(html).toContain('Kenarlar aynalanarak 2 mm taşma eklenebilir.');
    expect(html).toContain('>Aynala (2 mm)</button>');
    expect(html).toContain('>Kenarı uzat</button>');
    expect(html).toContain('>Hayır</button>');
  });
});

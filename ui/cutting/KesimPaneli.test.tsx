import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import type { KesimMakinesi } from '../imposition/kesimMakineleri';
import type { KesimAdayi } from './kesimSecimi';
import {
  ARANACAK_YOK,
  adayAciklamasi,
  bicakTuruDegistir,
  CIKAR_IPUCU,
  KALSIN_IPUCU,
  kesimAyariYamasi,
  kesimDosyasiAciklamalari,
  kesimDurumMetni,
  KesimPaneli,
  MAKINE_BURADA_YOK,
  MAKINE_EKLE_IPUCU,
  makineDurumu,
  otomatikDurumMetni,
  secilenKesimAdaylari,
  type KesimAyarlari,
} from './KesimPaneli';

const CUT: KesimAdayi = { ad: 'CutContour', tur: 'spot', sayfalar: [1, 2, 3], taninan: 'kesim' };
const KISS: KesimAdayi = { ad: 'KissCut', tur: 'spot', sayfalar: [3, 4], taninan: 'yarim' };
const KATMAN: KesimAdayi = { ad: 'Bıçak', tur: 'katman', sayfalar: [1], taninan: 'kesim', gizli: true };
const PANTONE: KesimAdayi = { ad: 'Pantone 286', tur: 'spot', sayfalar: [5], taninan: null };
const SAGA: KesimMakinesi = { id: 'saga-1', ad: 'Saga ICARO', tur: 'saga', bicim: 'dxf', barkod: true, barkodX: 10, barkodY: 5 };
const bos = () => undefined;

describe('candidates and status', () => {
  it.each<[string, KesimAdayi[] | null, KesimAyarlari | undefined, string]>([
    ['still searching', null, undefined, 'aranıyor…'],
    ['"yok" chosen', [CUT], { secim: 'yok' }, 'yok (elle seçildi)'],
    ['nothing recognised', [PANTONE], undefined, 'bulunamadı'],
    ['recognised ones, distinct pages counted once', [CUT, KISS, PANTONE], undefined, 'CutContour (spot renk) + KissCut (spot renk, yarım kesim) · 4 sayfada'],
    ['a hidden layer', [KATMAN], undefined, 'Bıçak (katman, baskıda gizli) · 1 sayfada'],
    ['the chosen unrecognised spot alone', [CUT, PANTONE], { secim: { tur: 'spot', ad: 'Pantone 286' } }, 'Pantone 286 (spot renk) · 1 sayfada'],
    ['a chosen candidate that left the file falls back to automatic', [CUT], { secim: { tur: 'katman', ad: 'Eski' } }, 'CutContour (spot renk) · 3 sayfada'],
  ])('%s', (_ad, adaylar, ayar, beklenen) => {
    expect(kesimDurumMetni(adaylar, ayar)).toBe(beklenen);
  });

  it('a thousand pages are written in Turkish figures', () => {
    const cok = { ...CUT, sayfalar: Array.from({ length: 1200 }, (_, i) => i + 1) };
    expect(kesimDurumMetni([cok], undefined)).toBe('CutContour (spot renk) · 1.200 sayfada');
  });

  it('selection and description', () => {
    expect(secilenKesimAdaylari([CUT, PANTONE, KISS], undefined)).toEqual([CUT, KISS]);
    expect(secilenKesimAdaylari([CUT], { secim: 'yok' })).toEqual([]);
    expect(adayAciklamasi({ ...KATMAN, taninan: 'bigleme' })).toBe('katman, bigleme, baskıda gizli');
  });
});

describe('settings edits', () => {
  it.each<[string, Parameters<typeof bicakTuruDegistir>[0], Parameters<typeof bicakTuruDegistir>[1], ReturnType<typeof bicakTuruDegistir>]>([
    ['to the contour knife drops blade and margin', { kose: 2, bicak: 'yarimTam', tamPay: 3 }, 'kesim', { kose: 2 }],
    ['yarimTam to tam removes the backing margin', { bicak: 'yarimTam', tamPay: 3 }, 'tam', { bicak: 'tam' }],
    ['back to yarimTam restores 2', { bicak: 'tam' }, 'yarimTam', { bicak: 'yarimTam', tamPay: 2 }],
    ['yarimTam keeps a margin it has', { sekil: 'oval', bicak: 'yarimTam', tamPay: 4 }, 'yarimTam', { sekil: 'oval', bicak: 'yarimTam', tamPay: 4 }],
  ])('%s', (_ad, o, tur, beklenen) => {
    expect(bicakTuruDegistir(o, tur)).toEqual(beklenen);
  });

  it('undefined fields are removed and an empty object is no settings at all', () => {
    expect(kesimAyariYamasi({ makine: 'saga-1', bicim: 'dxf' }, { makine: undefined })).toEqual({ bicim: 'dxf' });
    expect(kesimAyariYamasi({ makine: 'saga-1' }, { makine: undefined })).toBeUndefined();
    // Switching the separate file off keeps the chosen format.
    expect(kesimAyariYamasi({ ayriDosya: true, bicim: 'plt' }, { ayriDosya: undefined })).toEqual({ bicim: 'plt' });
  });

  it.each<[Parameters<typeof otomatikDurumMetni>[0], string]>([
    [{}, 'otomatik bıçak izi (her etiketin kesim ebadında)'],
    [{ kose: 2.5, bicak: 'yarimTam' }, 'otomatik bıçak izi (her etiketin kesim ebadında, köşe 2,5 mm, yarım + tam kesim)'],
    [{ sekil: 'oval', kose: 4, bicak: 'kesim' }, 'otomatik bıçak izi (her etiketin kesim ebadında, oval, kesim (cutcontour))'],
  ])('automatic status %j', (o, beklenen) => {
    expect(otomatikDurumMetni(o)).toBe(beklenen);
  });

  it.each<[string, Record<string, string> | null, { metin: string; uyari: boolean }]>([
    ['the chosen folder, with the job barcode', { 'saga-1': '/mnt/kesim' }, { metin: 'DXF → /mnt/kesim · tabakaya iş barkodu basılır', uyari: false }],
    ['no folder yet: a warning', {}, { metin: 'DXF → klasör seçilmedi (Ayarlar → Kesim makineleri) · tabakaya iş barkodu basılır', uyari: true }],
    ['outside the host', null, { metin: 'DXF → tarayıcı önizlemesinde indirilir · tabakaya iş barkodu basılır', uyari: false }],
  ])('machine status: %s', (_ad, klasorler, beklenen) => {
    expect(makineDurumu('saga-1', [SAGA], klasorler)).toEqual(beklenen);
  });

  it('a machine id without a profile', () => {
    expect(makineDurumu('silindi', [SAGA], {})).toEqual({ metin: MAKINE_BURADA_YOK, uyari: true });
  });
});

describe('the panel', () => {
  const ciz = (p: Partial<Parameters<typeof KesimPaneli>[0]>) =>
    renderToStaticMarkup(
      <KesimPaneli adaylar={[CUT]} ayar={undefined} onChange={bos} dosyaAdi="Etiket_duzen" klasorler={{}} otomatikOlabilir={false} {...p} />,
    );

  it('cut lines found: separate file with its name hint, print choice, the machine hint without profiles', () => {
    const html = ciz({});
    expect(html).toContain('Kesim çizgisi:</span> CutContour (spot renk) · 3 sayfada');
    expect(html).toContain('Ayrı kesim dosyası da kaydet');
    expect(html).toContain('(Etiket_duzen_kesim.pdf)');
    expect(html).toContain('<option value="kalsin" selected="">Baskıda kalsın</option>');
    expect(html).toContain(MAKINE_EKLE_IPUCU);
    expect(html).toContain(KALSIN_IPUCU);
    expect(html).not.toContain('Kesim çizgisi bu');
  });

  it('a DXF file to a machine: format choice, the note, "cikar" by default, the machine status', () => {
    const html = ciz({ ayar: { ayriDosya: true, bicim: 'dxf', makine: 'saga-1' }, makineler: [SAGA], klasorler: { 'saga-1': '/mnt/kesim' } });
    expect(html).toContain('<option value="dxf" selected="">DXF (Saga, Summa, CAD)</option>');
    expect(html).toContain('(Etiket_duzen_kesim.dxf)');
    expect(html).toContain('<option value="cikar" selected="">Baskıdan çıkar</option>');
    expect(html).toContain('<option value="saga-1" selected="">Saga ICARO</option>');
    expect(html).toContain('DXF → /mnt/kesim');
    expect(html).toContain(kesimDosyasiAciklamalari.dxf + ' ' + CIKAR_IPUCU);
  });

  it('a stored machine that is not on this computer is listed as such', () => {
    const html = ciz({ ayar: { makine: 'eski' }, makineler: [SAGA] });
    expect(html).toContain('<option value="eski" selected="">Bu bilgisayarda yok</option>');
    expect(html).toContain(`<p class="hint warn">${MAKINE_BURADA_YOK}</p>`);
  });

  it('an unrecognised candidate offers the choice with the recognised names', () => {
    const html = ciz({ adaylar: [CUT, PANTONE] });
    expect(html).toContain('<option value="" selected="">Otomatik (CutContour)</option>');
    expect(html).toContain('<option value="spot|Pantone 286">Pantone 286 (spot renk)</option>');
    expect(html).toContain('<option value="yok">Kesim çizgisi yok</option>');
    expect(ciz({ adaylar: [PANTONE] })).toContain('Otomatik (tanınan yok)');
  });

  it('nothing to search in the file', () => {
    const html = ciz({ adaylar: [] });
    expect(html).toContain(ARANACAK_YOK.replace("'", '&#x27;'));
    expect(html).not.toContain('Ayrı kesim dosyası');
  });

  it('automatic die line: switch, shape, radius, blade with its margin and hint, the notes', () => {
    const html = ciz({
      adaylar: [],
      otomatikOlabilir: true,
      ayar: { otomatik: { kose: 2, bicak: 'yarimTam' } },
      tamPayUyarisi: 'Etiketler arası 1 mm: tam kesim çizgileri birbirine biner.',
      ortakNotu: { metin: 'Aralıksız kenarlar bıçakla tek çizgi olarak kesilir (ortak kesim çizgisi).', uyari: false },
    });
    expect(html).toContain('köşe 2 mm, yarım + tam kesim)');
    expect(html).toContain('Otomatik bıçak izi');
    expect(html).toContain('Köşe yuvarlaklığı');
    expect(html).toContain('Arka kâğıt payı');
    expect(html).toContain('<p class="hint">Aralıksız kenarlar');
    expect(html).toContain('<p class="hint warn">Etiketler arası 1 mm');
    expect(html).toContain('Ayrı kesim dosyası da kaydet');
  });

  it('compact form: nothing without cut lines, short format names and no hint with them', () => {
    expect(ciz({ pencere: true, adaylar: [] })).toBe('');
    expect(ciz({ pencere: true, adaylar: null })).toBe('');
    const html = ciz({ pencere: true, ayar: { ayriDosya: true, bicim: 'plt' } });
    expect(html).toContain('<option value="plt" selected="">PLT (HPGL)</option>');
    expect(html).not.toContain(CIKAR_IPUCU);
    expect(html).not.toContain('Otomatik bıçak izi');
  });
});

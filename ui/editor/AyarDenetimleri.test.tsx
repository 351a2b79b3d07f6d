import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { defaultLayoutConfig } from '../imposition/duzenAyarlari';
import { AyarBolumu, KaymaHesaplayici, OlcuAlani, ParcaliSecim, SecimKutusu } from './AyarDenetimleri';
import { AyarOzeti, DuzenTuruKartlari, PdfEbadiNotu } from './Denetimler';

const html = (e: React.ReactElement) => renderToStaticMarkup(e);

describe('inspector controls', () => {
  it('a select stacks its label when an option is longer than 20 characters', () => {
    expect(html(<SecimKutusu label="Katman" value="a" options={{ a: 'Kısa' }} change={() => {}} />)).toContain('class="control"');
    expect(html(<SecimKutusu label="Katman" value="a" options={{ a: 'Tasarımın üstünde kalsın lütfen' }} change={() => {}} />)).toContain(
      'class="control stack"',
    );
  });

  it('the segmented choice presses the current value', () => {
    const h = html(<ParcaliSecim label="Kağıdı nasıl gireceksin?" value="micron" options={{ gsm: 'Gramajdan', micron: 'Kalınlıktan' }} change={() => {}} />);
    expect(h).toContain('role="group" aria-label="Kağıdı nasıl gireceksin?"');
    expect(h).toContain('aria-pressed="true">Kalınlıktan');
    expect(h).toContain('aria-pressed="false">Gramajdan');
  });

  it('a measure field shows the unit, another field its own text', () => {
    expect(html(<OlcuAlani label="Taşma" value={3} change={() => {}} />)).toContain('<span class="birim">mm</span>');
    expect(html(<OlcuAlani label="Gramaj" unit="g/m²" value={80} change={() => {}} />)).toContain('<span class="birim">g/m²</span>');
  });

  it('a section carries its icon, its bold title and the fold mark', () => {
    const h = html(
      <AyarBolumu title="Tabaka" nested>
        <p>içerik</p>
      </AyarBolumu>,
    );
    expect(h).toContain('class="settings-section alt"');
    expect(h).toContain('bolum-simge');
    expect(h).toContain('<strong class="bolum-baslik">Tabaka</strong>');
  });

  it('the creep calculator starts closed', () => {
    expect(html(<KaymaHesaplayici pageCount={32} apply={() => {}} />)).toContain('Kaymayı hesapla');
  });

  it('the mode cards press the current mode; the summary and the trim note render their texts', () => {
    const kartlar = html(<DuzenTuruKartlari value="multi" change={() => {}} />);
    expect(kartlar).toContain('aria-label="Düzen türü"');
    expect(kartlar).toMatch(/class="mode-card on" aria-pressed="true" title="Sayfada çok"/);
    const ozet = html(<AyarOzeti config={defaultLayoutConfig(1, 90, 50)} birim="mm" git={() => {}} />);
    expect(ozet).toContain('title="Kaynak kutu — düzenlemek için tıkla"');
    expect(html(<PdfEbadiNotu kaynak={{ width: 90, height: 50 }} w={86} h={50} birim="mm" match={() => {}} />)).toContain('PDF ebadına eşitle (90,00 × 50,00)');
  });
});

import { Barcode, Image, LayoutGrid, Type } from 'lucide-react';
import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { BolumSimgesi, bolumSimgesiBul } from './BolumSimgesi';

describe('section icons', () => {
  it.each([
    ['Sayfa düzeni', LayoutGrid],
    ['Metin alanı ayarları', Type],
    ['Görsel alanı ayarları', Image],
    ['QR kod ayarları', Barcode],
    ['Başka bir bölüm', undefined],
    ['toString', undefined],
  ])('%s', (baslik, simge) => expect(bolumSimgesiBul(baslik)).toBe(simge));

  it('is 15 px, hidden from assistive technology, with its class', () => {
    const html = renderToStaticMarkup(<BolumSimgesi baslik="Tabaka" />);
    expect(html).toContain('width="15"');
    expect(html).toContain('aria-hidden="true"');
    expect(html).toContain('bolum-simge');
    expect(renderToStaticMarkup(<BolumSimgesi baslik="Yok" />)).toBe('');
  });
});

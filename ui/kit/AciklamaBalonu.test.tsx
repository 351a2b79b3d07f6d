import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import { AciklamaBalonu, balonKonumu, gorunurDegil } from './AciklamaBalonu';

const dugme = (left: number, top: number) => ({ left, top, width: 20, height: 20 });

describe('balonKonumu', () => {
  it.each([
    ['centred under the button', dugme(490, 100), 200, 80, { left: 400, top: 126 }],
    ['kept 8 px from the left edge', dugme(10, 100), 200, 80, { left: 8, top: 126 }],
    ['kept 8 px from the right edge', dugme(990, 100), 200, 80, { left: 792, top: 126 }],
    ['above the button near the bottom', dugme(490, 700), 200, 80, { left: 400, top: 614 }],
    ['never above 8 px when tall', dugme(490, 40), 200, 760, { left: 400, top: 8 }],
  ])('%s', (_ad, d, w, h, beklenen) => {
    expect(balonKonumu(d, w, h, 1000, 768)).toEqual(beklenen);
  });

  it.each([
    [{ left: 5, top: 5, width: 0, height: 20 }, true],
    [{ left: 5, top: -30, width: 20, height: 20 }, true],
    [{ left: 5, top: 800, width: 20, height: 20 }, true],
    [{ left: 5, top: -10, width: 20, height: 20 }, false],
  ])('button %j out of view: %s', (d, beklenen) => expect(gorunurDegil(d, 768)).toBe(beklenen));
});

describe('AciklamaBalonu', () => {
  it('is a closed "i" button named by its label', () => {
    const html = renderToStaticMarkup(<AciklamaBalonu etiket="Taşma: açıklama">Metin</AciklamaBalonu>);
    expect(html).toMatch(/^<button type="button" class="bilgi-dugme" aria-label="Taşma: açıklama" aria-expanded="false">/);
    expect(html).not.toContain('Metin');
  });

  it('is named "Açıklama" by default', () => {
    expect(renderToStaticMarkup(<AciklamaBalonu>x</AciklamaBalonu>)).toContain('aria-label="Açıklama"');
  });
});

import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import type { EyeMark } from '../imposition/duzenAyarlari';
import { EyeMarkPaneli } from './EyeMarkPaneli';

const pdfIsaret: EyeMark = { id: 'a', name: 'kose.pdf', pdf: 'data:application/pdf;base64,AA', x: 5, y: 7.5, width: 3, height: 3, faces: 'front', sheets: '3, 1-2, 40' };
const pngIsaret: EyeMark = { id: 'b', name: 'nokta.png', png: 'data:image/png;base64,AA', x: 0, y: 0, width: 5, height: 5, layer: 'under' };

describe('EyeMarkPaneli', () => {
  it('shows the add button, and a card per mark with its measures, layer, faces and sheet hint', () => {
    const html = renderToStaticMarkup(<EyeMarkPaneli marks={[pdfIsaret, pngIsaret]} onChange={() => undefined} tabakaSayisi={10} />);
    expect(html).toContain('<div class="eye-mark-panel">');
    expect(html).toContain('>Eye mark dosyası ekle</button>');
    expect(html).toContain('aria-label="Eye mark dosyası: açıklama"');
    expect(html).toContain('accept=".pdf,.png,.tif,.tiff,application/pdf,image/png,image/tiff"');
    expect(html.match(/class="eye-mark-card"/g)).toHaveLength(2);
    expect(html).toContain('<span class="eye-mark-tur">PDF</span>');
    expect(html).toContain('<img src="data:image/png;base64,AA" alt="Eye mark"/>');
    expect(html).toContain('aria-label="kose.pdf kaldır"');
    for (const ad of ['Eye mark X', 'Eye mark Y', 'Eye mark eni', 'Eye mark boyu']) expect(html).toContain(`aria-label="${ad}"`);
    expect(html).toContain('value="7,5"');
    expect(html).toMatch(/<option value="under" selected="">Tasarımın altında<\/option>/);
    expect(html).toMatch(/<option value="front" selected="">Ön yüzler<\/option>/);
    expect(html).toContain('placeholder="boş = bütün tabakalar"');
    expect(html).toContain('<p class="hint">3 tabakaya basılır: 1, 2, 3 · 1 numara bu işte yok (10 tabaka var).</p>');
    // The second mark has no sheet list and so no hint.
    expect(html.match(/class="hint"/g)).toHaveLength(1);
  });
});

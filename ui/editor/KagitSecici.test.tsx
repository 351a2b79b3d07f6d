import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { SablonRozeti } from './CalismaAlaniParcalari';
import { PatternIcon, PatternMenu } from './DesenMenusu';
import { KagitSimgesi, PaperPicker, SheetFormats } from './KagitSecici';

describe('sheet-size and pattern controls', () => {
  it('shows the current paper on the trigger, "Özel" when it is not listed', () => {
    const html = renderToStaticMarkup(<PaperPicker width={320} height={450} saved={[]} onChange={() => undefined} onAdd={() => undefined} />);
    expect(html).toContain('SRA3 (320 × 450 mm)');
    expect(html).toContain('Tabaka formatı');
    expect(renderToStaticMarkup(<PaperPicker width={320.004} height={450} saved={[]} onChange={() => undefined} onAdd={() => undefined} />)).toContain(
      'Özel (320.004 × 450 mm)',
    );
  });

  it('offers to save a size only when it is not known', () => {
    expect(renderToStaticMarkup(<SheetFormats width={320.004} height={450} onChange={() => undefined} />)).toContain('Bu kâğıt ebadı kayıtlı');
    const html = renderToStaticMarkup(<SheetFormats width={333} height={480} onChange={() => undefined} />);
    expect(html).toMatch(/<svg[^>]*lucide-plus[^>]*>.*<\/svg>Kâğıt ebatlarına ekle/);
    expect(html).not.toContain('\uff0b');
    expect(html).toContain('Bu ölçüyü (333 × 480 mm) kâğıt ebadı olarak kaydet');
  });

  it('draws the glyphs', () => {
    expect(renderToStaticMarkup(<KagitSimgesi width={10} height={20} />)).toContain('width="12" height="18"');
    expect(renderToStaticMarkup(<PatternIcon pattern="cut" />).match(/<rect/g)).toHaveLength(6);
    expect(renderToStaticMarkup(<PatternMenu value="rows" onChange={() => undefined} />)).toContain('Satıra göre tekrarla');
    expect(renderToStaticMarkup(<SablonRozeti s={{ ad: 'Kartvizit', durum: 'degisti' }} />)).toContain('class="sablon-rozeti degisti"');
  });
});

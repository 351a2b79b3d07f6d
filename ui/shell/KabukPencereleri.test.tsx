import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import { copyrightLisansi } from '../../tools/acikKaynakBildirimleri';
import { HakkindaPenceresi, KisayollarPenceresi, platformAdi } from './KabukPencereleri';

const hic = () => undefined;
const yukle = () => Promise.resolve({ default: '{}' });

describe('HakkindaPenceresi', () => {
  it('is a labelled modal dialog with the version, the platform and its controls', () => {
    const html = renderToStaticMarkup(<HakkindaPenceresi onClose={hic} masaustu={false} lisanslariYukle={yukle} />);
    expect(html).toContain('<div class="modal-shade">');
    expect(html).toContain('<section class="import-dialog hakkinda" role="dialog" aria-modal="true" aria-label="VelmarQuin hakkında">');
    expect(html).toContain('<header class="hakkinda-bas"><span class="brandmark">');
    expect(html).toContain('<p>Matbaalar için baskı hazırlık ve montaj programı</p>');
    expect(html).toMatch(/<button type="button" class="icon-button hakkinda-x" aria-label="Kapat" title="Kapat \(Esc\)" data-kapat="true">/);
    expect(html).toContain('<dl class="hakkinda-bilgi"><dt>Sürüm</dt><dd class="secilebilir">1.0.32 · tarayıcı önizlemesi</dd></dl>');
    expect(html).toContain('aria-label="Sürüm bilgisini kopyala" title="Sürüm bilgisini kopyala"');
    expect(html).toContain('<button type="button" class="link-button" aria-pressed="false">Açık kaynak lisanslarını göster</button>');
    expect(html).toContain(' Geri bildirim gönder</button>');
    expect(html).toContain('<button type="button" class="primary" autofocus="">Tamam</button>');
  });

  it.each([
    [false, 'Mozilla/5.0 (X11; Linux x86_64)', 'tarayıcı önizlemesi'],
    [true, 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', 'Linux masaüstü'],
    [true, 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Windows masaüstü'],
    [true, 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'Mac masaüstü'],
  ])('platform inside the host %s, agent %s → %s', (masaustu, ajan, beklenen) => {
    expect(platformAdi(masaustu, ajan)).toBe(beklenen);
  });
});

describe('KisayollarPenceresi', () => {
  it('shows each alternative of a row with its keys in their own keyboard elements', () => {
    const html = renderToStaticMarkup(<KisayollarPenceresi onClose={hic} />);
    expect(html).toContain('<dt><kbd>Ctrl</kbd>+<kbd>Tab</kbd> · <kbd>Ctrl</kbd>+<kbd>Shift</kbd>+<kbd>Tab</kbd></dt><dd>Sonraki · önceki sekme</dd>');
    expect(html).toContain('<section aria-label="Sayı kutuları"><h3>Sayı kutuları</h3>');
    expect(html.match(/<section aria-label=/g)).toHaveLength(5);
    expect(html).toContain('<dt><kbd>Orta tuş</kbd>+<kbd>sürükle</kbd></dt>');
    expect(html).toContain('class="primary" autofocus="" data-kapat="true">Kapat</button>');
  });
});

describe('copyrightLisansi', () => {
  it.each([
    ['Format: x\n\nFiles: *\nCopyright: a\nLicense: LGPL-2.1+\n\nFiles: b\nLicense: BSD-2-clause\n', 'LGPL-2.1+'],
    ['Files: debian/*\nLicense: GPL-2\n', 'GPL-2'],
    ['Free text, no fields.', 'Debian telif dosyasına bakınız'],
  ])('%j → %s', (metin, beklenen) => {
    expect(copyrightLisansi(metin)).toBe(beklenen);
  });
});

import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import { BosEtiketIsi, kisitliIlerleme } from './BosEtiketIsi';

describe('the empty label job screen', () => {
  it('tells what to do and offers one button for PDFs and images', () => {
    const html = renderToStaticMarkup(createElement(BosEtiketIsi, { ad: 'Yeni etiket işi', onResimler: async () => [] }));
    expect(html).toContain('<section class="bos-etiket-orta" aria-label="Boş etiket işi"><strong>Yeni etiket işi</strong>');
    expect(html).toContain(
      'Bu iş boş. Sağdaki Etiket sekmesinden dosyaları (PDF, PNG, JPEG, TIFF) ekle; her resim ya da PDF sayfası bir etiket olur, dizimi ve ölçüleri aynı sekmeden ayarlarsın.',
    );
    expect(html).toMatch(/class="inspector-tabs" role="tablist" aria-label="Ayar kategorileri"><button type="button" role="tab" aria-selected="true"[^>]*><svg[^>]*lucide-tags[^>]*>.*<\/svg> Etiket<\/button>/);
    expect(html).toMatch(/<button type="button" class="primary"><svg[^>]*lucide-image-plus[^>]*>.*<\/svg> Dosya ekle \(PDF \/ resim\)<\/button>/);
    expect(html).toContain('accept=".pdf,.png,.jpg,.jpeg,.tif,.tiff,application/pdf,image/png,image/jpeg,image/tiff"');
    expect(html).not.toContain('license-error');
  });

  it('writes progress at most every 120 ms, always for a named stage or the last file', async () => {
    let saat = 0;
    const yazilan: string[] = [];
    let bekleme = 0;
    const ilerleme = kisitliIlerleme(
      (m) => yazilan.push(m),
      () => saat,
      async () => void bekleme++,
    );
    for (const [t, n, asama] of [
      [0, 1],
      [50, 2],
      [119, 3],
      [121, 4],
      [130, 10],
      [131, 10, 'yaz'],
      [132, 10, 'ac'],
    ] as [number, number, 'yaz' | 'ac' | undefined][]) {
      saat = t;
      await ilerleme(n, 10, asama);
    }
    expect(yazilan).toEqual(['Dosyalar okunuyor (1 / 10)…', 'Dosyalar okunuyor (4 / 10)…', 'Dosyalar okunuyor (10 / 10)…', 'PDF hazırlanıyor…', 'İş açılıyor…']);
    expect(bekleme).toBe(5);
  });
});

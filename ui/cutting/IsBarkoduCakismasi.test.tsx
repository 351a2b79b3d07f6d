import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { barkodYeriEtiketi, isBarkoduCakismaIletisi, IsBarkoduCakismasi } from './IsBarkoduCakismasi';
import type { BarkodIsaretCakismasi } from './isBarkodu';

const k = (ad: string, tur: BarkodIsaretCakismasi['tur'], bosluk = 5): BarkodIsaretCakismasi => ({ ad, tur, kutu: { x: 0, y: 0, w: 3, h: 3 }, bosluk });

describe('job barcode over marks: the note', () => {
  it.each([
    [
      'over one mark, into the clear area of two more',
      [k('Summa OPOS 1', 'isaret'), k('Summa OPOS 2', 'bosluk', 9), k('Summa OPOS 3', 'bosluk', 4)],
      'İş barkodu kesim makinesinin işaretinin üstüne geliyor (3 işaret).',
      ['İşaretin üstünde: Summa OPOS 1.', 'Çevresindeki 9 mm boş alanda: Summa OPOS 2, 3.', 'Kesim makinesi işareti bulamayabilir ya da yanlış okur; barkod çizgileri işaretin üstüne basılır.'],
    ],
    [
      'only into a clear area',
      [k('Eye mark', 'bosluk', 2.5)],
      'İş barkodu işaretin çevresindeki boş alana giriyor (1 işaret).',
      ['Çevresindeki 2,5 mm boş alanda: Eye mark.', 'Kesim makinesi işareti yanlış okuyabilir.'],
    ],
  ])('%s', (_, cakismalar, baslik, satirlar) => {
    expect(isBarkoduCakismaIletisi(cakismalar)).toEqual({ baslik, satirlar });
  });

  it('the move names both offsets in Turkish numbers', () => {
    expect(barkodYeriEtiketi({ x: 25, y: 12.5 })).toBe('Barkodu soldan 25 mm, alttan 12,5 mm koy');
  });

  it('nothing without conflicts; the button hands the new place back', () => {
    expect(renderToStaticMarkup(<IsBarkoduCakismasi cakismalar={[]} yeniYer={null} makine="Graphtec" onTasi={() => undefined} />)).toBe('');
    let verilen: unknown = null;
    const ozellik = { cakismalar: [k('Graphtec ARMS 3', 'isaret')], yeniYer: { x: 25, y: 5 }, makine: 'Graphtec', onTasi: (y: unknown) => (verilen = y) };
    const oge = IsBarkoduCakismasi(ozellik) as { props: { children: unknown[] } };
    expect(renderToStaticMarkup(<IsBarkoduCakismasi {...ozellik} />)).toContain('<p>Tek tıkla düzelt (barkod işaretlerin ve çevrelerinin dışına kayar):</p>');
    // The button's handler is the only one: find it in the element tree and call it.
    const bul = (d: unknown): ((...a: unknown[]) => void) | undefined => {
      if (!d || typeof d !== 'object') return undefined;
      const p = (d as { props?: { onClick?: () => void; children?: unknown } }).props;
      if (p?.onClick) return p.onClick;
      const c = p?.children;
      for (const x of Array.isArray(c) ? c : [c]) {
        const f = bul(x);
        if (f) return f;
      }
      return undefined;
    };
    bul(oge)!();
    expect(verilen).toEqual({ x: 25, y: 5 });
  });
});

import { PDFDocument, PDFName } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { rgbKullaniminiTara, rgbRenkUzayiMi } from './rgbTarama';

async function belge(): Promise<PDFDocument> {
  const d = await PDFDocument.create();
  const ctx = d.context;
  const icc = ctx.register(ctx.flateStream(new Uint8Array(10), { N: 3 }));
  // Page 1: a device-RGB fill, an ICC RGB space by name, an RGB image and a form with DeviceRGB.
  const p1 = d.addPage([100, 100]);
  const resim = ctx.register(ctx.stream(new Uint8Array(3), { Type: 'XObject', Subtype: 'Image', Width: 1, Height: 1, ColorSpace: 'DeviceRGB', BitsPerComponent: 8 }));
  const form = ctx.register(ctx.flateStream('/DeviceRGB cs 0 0 1 sc 0 0 5 5 re f', { Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 5, 5] }));
  p1.node.set(PDFName.of('Resources'), ctx.obj({ ColorSpace: { CS0: ['ICCBased', icc], CS1: 'DeviceRGB' }, XObject: { R: resim, F: form } }));
  p1.node.set(PDFName.of('Contents'), ctx.register(ctx.flateStream('1 0 0 rg 0 0 10 10 re f /CS0 cs 1 0 0 sc /CS1 CS /R Do /F Do')));
  // Page 2: CMYK only.
  const p2 = d.addPage([100, 100]);
  p2.node.set(PDFName.of('Contents'), ctx.register(ctx.flateStream('0 0 0 1 k 0 0 10 10 re f')));
  return d;
}

describe('rgbKullaniminiTara', () => {
  it('counts RGB operators, images and forms, and which of them are device RGB', async () => {
    const d = await belge();
    expect(rgbKullaniminiTara(d)).toEqual({ gorsel: 1, renkKomutu: 4, sayfalar: [1], cihaz: 4, okunamayan: 0 });
  });

  it('counts a content stream that reaches the cap as unread', async () => {
    const d = await belge();
    const r = rgbKullaniminiTara(d, 20);
    expect(r.okunamayan).toBe(3);
    expect(r.gorsel).toBe(1);
  });

  it('tells RGB colour spaces', async () => {
    const d = await PDFDocument.create();
    const ctx = d.context;
    const icc3 = ctx.register(ctx.stream(new Uint8Array(1), { N: 3 }));
    const icc4 = ctx.register(ctx.stream(new Uint8Array(1), { N: 4 }));
    expect(rgbRenkUzayiMi(d, ctx.obj(['ICCBased', icc3]))).toBe(true);
    expect(rgbRenkUzayiMi(d, ctx.obj(['ICCBased', icc3]), true)).toBe(false);
    expect(rgbRenkUzayiMi(d, ctx.obj(['ICCBased', icc4]))).toBe(false);
    expect(rgbRenkUzayiMi(d, ctx.obj(['Indexed', 'DeviceRGB', 1, ctx.obj([])]), true)).toBe(true);
    expect(rgbRenkUzayiMi(d, PDFName.of('DeviceCMYK'))).toBe(false);
  });
});

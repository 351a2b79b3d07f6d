// The blend-space fix in the output assembly: with the option on, a sheet that places transparent
// artwork blends in DeviceCMYK; cut files and exports without the option are left as they are.
import { PDFDict, PDFDocument, PDFName } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { tabakaPdfiOlustur } from '../export/tabakaPdfi';
import { duzen } from '../imposition/tabakaSinama';
import { gsEkle, sayfaEkle } from './sinama/pdfKurucu';

async function kaynak(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const mm = 72 / 25.4;
  const p = sayfaEkle(doc, '/Y gs 1 0 0 0 k 0 0 100 100 re f', { ExtGState: { Y: gsEkle(doc, { ca: 0.5 }) } }, [85 * mm, 55 * mm]);
  p.node.set(PDFName.of('Group'), doc.context.obj({ Type: 'Group', S: 'Transparency', CS: 'DeviceRGB' }));
  return doc.save();
}

const grup = async (b: Uint8Array) =>
  (await PDFDocument.load(b)).getPages().map((p) => p.node.lookupMaybe(PDFName.of('Group'), PDFDict)?.get(PDFName.of('CS'))?.toString());

describe('blend space in the output', { timeout: 30_000 }, () => {
  it('is set to DeviceCMYK only when the option is on and the file is no cut file', async () => {
    const c = duzen(1, 85, 55, { mode: 'single', sw: 320, sh: 450, bleed: 0, margin: 10, sourceSize: false });
    const bytes = await kaynak();
    expect(await grup(await tabakaPdfiOlustur(bytes, c, undefined, null, null, null, null, { karisimCmyk: true }))).toEqual(['/DeviceCMYK']);
    expect(await grup(await tabakaPdfiOlustur(bytes, c, undefined, null, null, null, null, {}))).not.toEqual(['/DeviceCMYK']);
  });
});

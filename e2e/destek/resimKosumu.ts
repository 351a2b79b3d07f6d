// What the image-worker browser test puts into the page: the page image codec and its batch
// runner, bundled by the test into one script that sets `window.__resim`.

export { resimIsciOrtaminiAyarla, resimIsleriniCalistir } from '../../ui/preflight/resimIsleri';
export { resimIsiniCalistir } from '../../ui/preflight/resimKodlayici';
export { jpegYaz } from '../../ui/preflight/jpegYaz';
export { flateSikistir } from '../../ui/sources/sikistirma';

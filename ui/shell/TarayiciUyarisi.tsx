// The notice a plain browser sees: the program runs only as the desktop program.

import { UrunLogosu } from './UrunIsareti';

/** Where the desktop program can be downloaded. */
export const INDIRME_ADRESI = 'velmarquin.com/indir';

export function TarayiciUyarisi() {
  return (
    <main className="login-screen">
      <section className="login-card" aria-labelledby="login-title">
        <div className="login-brand">
          <UrunLogosu />
          <span className="login-wordmark">
            Velmar<b>Quin</b>
          </span>
        </div>
        <h1 id="login-title">VelmarQuin masaüstü programıdır</h1>
        <p className="login-reason subtle">
          Bu sayfa tarayıcıda çalışmaz. VelmarQuin’i bilgisayarına kurup masaüstü programı olarak aç; kurulum dosyası{' '}
          {INDIRME_ADRESI} adresinde.
        </p>
      </section>
    </main>
  );
}

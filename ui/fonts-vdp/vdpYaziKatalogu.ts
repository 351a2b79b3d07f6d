// The catalogue of variable-data fonts: ten base families and 266 families of the program's font
// resources, grouped for the picker. Each row names four style files below the font folder
// ("yazi-tipleri/"), or one of the two DejaVu Sans assets the page carries outside it.

export type YaziTipiGrubu = 'Yalın' | 'Tırnaklı' | 'El yazısı' | 'Başlık' | 'Eşit aralıklı';

export interface VdpYaziTipi {
  id: string;
  ad: string;
  grup: string;
  not?: string;
  /** Regular, bold, italic, bold italic: a path below the font folder, "@dejavu", "@dejavu-kalin" or "" (missing). */
  dosyalar: readonly [string, string, string, string];
}

export const yaziTipiGruplari: readonly YaziTipiGrubu[] = ['Yalın', 'Tırnaklı', 'El yazısı', 'Başlık', 'Eşit aralıklı'];
export const SISTEM_YAZI_TIPI_GRUBU = 'Bilgisayarındakiler';
export const VARSAYILAN_VDP_YAZI_TIPI = 'dejavu-sans';
export const YUKLU_YAZI_TIPI_ONEKI = 'yuklu:';
export const SISTEM_YAZI_TIPI_ONEKI = 'sistem:';

function dortDosya(kok: string, italik = 'Italic', kalinItalik = 'BoldItalic'): [string, string, string, string] {
  return [`vdp/${kok}-Regular.ttf`, `vdp/${kok}-Bold.ttf`, `vdp/${kok}-${italik}.ttf`, `vdp/${kok}-${kalinItalik}.ttf`];
}

export const temelVdpYaziTipleri: readonly VdpYaziTipi[] = [
  {
    id: 'dejavu-sans',
    ad: 'DejaVu Sans',
    grup: 'Yalın',
    not: 'varsayılan',
    dosyalar: ['@dejavu', '@dejavu-kalin', 'vdp/DejaVuSans-Oblique.ttf', 'vdp/DejaVuSans-BoldOblique.ttf'],
  },
  {
    id: 'liberation-sans',
    ad: 'Liberation Sans',
    grup: 'Yalın',
    not: 'Arial ölçüsünde',
    dosyalar: ['LiberationSans-Regular.ttf', 'LiberationSans-Bold.ttf', 'LiberationSans-Italic.ttf', 'LiberationSans-BoldItalic.ttf'],
  },
  { id: 'inter', ad: 'Inter', grup: 'Yalın', dosyalar: ['vdp/Inter-Regular.ttf', 'vdp/Inter-Bold.ttf', '', ''] },
  { id: 'montserrat', ad: 'Montserrat', grup: 'Yalın', dosyalar: dortDosya('Montserrat') },
  { id: 'poppins', ad: 'Poppins', grup: 'Yalın', dosyalar: dortDosya('Poppins') },
  { id: 'roboto', ad: 'Roboto', grup: 'Yalın', dosyalar: dortDosya('Roboto') },
  { id: 'open-sans', ad: 'Open Sans', grup: 'Yalın', not: '₺ yok', dosyalar: dortDosya('OpenSans') },
  { id: 'playfair', ad: 'Playfair Display', grup: 'Tırnaklı', not: '₺ yok', dosyalar: dortDosya('PlayfairDisplay') },
  { id: 'dejavu-serif', ad: 'DejaVu Serif', grup: 'Tırnaklı', dosyalar: dortDosya('DejaVuSerif') },
  {
    id: 'dejavu-mono',
    ad: 'DejaVu Sans Mono',
    grup: 'Eşit aralıklı',
    not: 'numara, seri no',
    dosyalar: dortDosya('DejaVuSansMono', 'Oblique', 'BoldOblique'),
  },
];

// The further families in catalogue order; a name followed by "*" has no bold file.
const EK_AILELER: Readonly<Record<YaziTipiGrubu, string>> = {
  Yalın:
    'Raleway, Nunito, Nunito Sans, Rubik, Work Sans, Mulish, Noto Sans, Fira Sans, Barlow, Barlow Condensed, ' +
    'Barlow Semi Condensed, Kanit, Quicksand, Manrope, Karla, Josefin Sans, Oswald, Titillium Web, Cabin, Arimo, Dosis, ' +
    'Exo 2, Archivo, Archivo Narrow, Libre Franklin, IBM Plex Sans, Red Hat Display, Red Hat Text, DM Sans, ' +
    'Plus Jakarta Sans, Outfit, Lexend, Urbanist, Figtree, Sora, Space Grotesk, Public Sans, Encode Sans, Maven Pro, Asap, ' +
    'Overpass, Prompt, Sarabun, Varela Round*, Comfortaa, Questrial*, Yanone Kaffeesatz, Teko, Saira, Saira Condensed, ' +
    'Play, Exo, Jost, Albert Sans, Be Vietnam Pro, Epilogue, Hanken Grotesk, Onest, Golos Text, Commissioner, Spline Sans, ' +
    'Bricolage Grotesque, Kumbh Sans, Mukta, Alata*, Didact Gothic*, Roboto Condensed, Signika, Catamaran, Hind, Heebo, ' +
    'Chivo, Cairo, Montserrat Alternates, Inter Tight, Lexend Deca, Anek Latin, Readex Pro, M PLUS 1p, Noto Sans Display, ' +
    'Fira Sans Condensed, Encode Sans Condensed, Rethink Sans, Wix Madefor Display, Instrument Sans, Schibsted Grotesk',
  Tırnaklı:
    'Lora, PT Serif, Noto Serif, Libre Baskerville, EB Garamond, Cormorant, Crimson Text, Crimson Pro, Source Serif 4, ' +
    'Roboto Slab, Bitter, Zilla Slab, Domine, Vollkorn, Cardo, Alegreya, Spectral, Libre Caslon Text, Old Standard TT, ' +
    'Gelasio, Literata, Frank Ruhl Libre, DM Serif Display*, DM Serif Text*, Cinzel, Marcellus*, Abril Fatface*, ' +
    'Bodoni Moda, Noticia Text, Tinos, Aleo, Martel, Faustina, Newsreader, Fraunces, Petrona, Brygada 1918, Gloock*, ' +
    'Young Serif*, Instrument Serif*, Sorts Mill Goudy*, Unna, Playfair Display SC, Cinzel Decorative, Yeseva One*, ' +
    'Bree Serif*, Slabo 27px*, IBM Plex Serif, Rokkitt, Crete Round*, Kreon, Amiri, Ibarra Real Nova, Libre Bodoni, ' +
    'Castoro*, Forum*',
  'El yazısı':
    'Dancing Script*, Great Vibes*, Sacramento*, Allura*, Parisienne*, Alex Brush*, Pinyon Script*, Kaushan Script*, ' +
    'Courgette*, Yellowtail*, Marck Script*, Caveat*, Shadows Into Light*, Indie Flower*, Amatic SC*, Kalam*, ' +
    'Patrick Hand*, Architects Daughter*, Italianno*, Petit Formal Script*, Arizonia*, Bad Script*, Playball*, Norican*, ' +
    'Berkshire Swash*, Merienda*, Sriracha*, Mali*, Damion*, Grand Hotel*, Clicker Script*, Meddon*, Ms Madi*, ' +
    'Imperial Script*, Ballet*, Birthstone*, Corinthia*, Ephesis*, Fleur De Leah*, Licorice*, Mea Culpa*, Moon Dance*, ' +
    'Passions Conflict*, Puppies Play*, Tapestry*, Updock*, Vujahday Script*, WindSong*, Bonheur Royale*, Comforter*, ' +
    'Explora*, Hurricane*, Inspiration*, Kolker Brush*, Love Light*, My Soul*, Square Peg*, The Nautigal*, Whisper*, ' +
    'Send Flowers*, Charm*, Cedarville Cursive*, Zeyada*, Gwendolyn*, Oooh Baby*, Water Brush*, Pacifico*',
  Başlık:
    'Bebas Neue*, Anton*, Fjalla One*, Pathway Gothic One*, Antonio*, Chakra Petch*, Rajdhani*, Russo One*, Bangers*, ' +
    'Righteous*, Alfa Slab One*, Bungee*, Paytone One*, Luckiest Guy*, Black Ops One*, Shrikhand*, Monoton*, Ultra*, ' +
    'Rammetto One*, Staatliches*, Sigmar One*, Ranchers*, Audiowide*, Carter One*, Baloo 2*, Archivo Black*, ' +
    'Dela Gothic One*, Bungee Shade*, Racing Sans One*, Secular One*, Changa*, Bevan*, Holtwood One SC*, Special Elite*, ' +
    'Press Start 2P*, VT323*, Bungee Inline*, Coda*',
  'Eşit aralıklı':
    'Roboto Mono, Source Code Pro, Fira Code, Fira Mono, JetBrains Mono, IBM Plex Mono, Space Mono, Inconsolata, ' +
    'Courier Prime, Ubuntu Mono, Overpass Mono, DM Mono*, Red Hat Mono, Anonymous Pro, Cousine, PT Mono*, Noto Sans Mono, ' +
    'Azeret Mono, Martian Mono',
};

/** The row of a further family by the one rule: id, name and the files under "vdp/k/". */
export function ekAileSatiri(ad: string, kalin: boolean, grup: YaziTipiGrubu): VdpYaziTipi {
  const kok = ad.replace(/\s/g, '');
  return {
    id: ad.toLowerCase().replace(/\s/g, '-'),
    ad,
    grup,
    dosyalar: [`vdp/k/${kok}-Regular.ttf`, kalin ? `vdp/k/${kok}-Bold.ttf` : '', '', ''],
  };
}

export const ekVdpYaziTipleri: readonly VdpYaziTipi[] = yaziTipiGruplari.flatMap((grup) =>
  EK_AILELER[grup].split(', ').map((s) => ekAileSatiri(s.replace(/\*$/, ''), !s.endsWith('*'), grup)),
);

/** The whole catalogue: base families, then the further ones (276 rows). */
export const vdpYaziTipleri: readonly VdpYaziTipi[] = [...temelVdpYaziTipleri, ...ekVdpYaziTipleri];

const kimlikle = new Map(vdpYaziTipleri.map((r) => [r.id, r]));

export function katalogSatiri(id: string): VdpYaziTipi | undefined {
  return kimlikle.get(id);
}

/** Every font file of the catalogue below the font folder (443 paths). */
export const yerlesikYaziTipiDosyalari: ReadonlySet<string> = new Set(
  vdpYaziTipleri.flatMap((r) => r.dosyalar.filter((d) => d !== '' && !d.startsWith('@'))),
);
